// kvpanel_machine.exe: kvpanel.exe's window code and model on the shipped
// KVHal.dll bound to an emulated machine (a demo and test program; it links
// the C++ runtime, kvpanel.exe does not). Command line:
//   kvpanel_machine.exe --machine DIR
// DIR is a machine folder as kvctl keeps it (machine.json, registry.reg;
// `kvctl machine new DIR`), used as kvctl uses it (folder_client.h): read
// when the panel opens, each Apply saved at once, nothing held meanwhile.
#include <windows.h>

#include <string.h>

#include <string>

#include "folder_client.h"
#include "machine_folder.h"
#include "panel.h"
#include "resource.h"

namespace {

int fail(const std::string& text, int status) {
  MessageBoxA(nullptr, text.c_str(), KVPANEL_SHEET_TITLE, MB_OK | MB_ICONSTOP);
  return status;
}

// The folder after "--machine", "" when the command line names none.
std::string machineArgument(const char* line) {
  while (*line == ' ') ++line;
  const char kOption[] = "--machine ";
  if (strncmp(line, kOption, sizeof kOption - 1) != 0) return "";
  line += sizeof kOption - 1;
  while (*line == ' ') ++line;
  std::string dir = line;
  if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"') dir = dir.substr(1, dir.size() - 2);
  while (!dir.empty() && dir.back() == ' ') dir.pop_back();
  return dir;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  std::string dir = machineArgument(commandLine);
  if (dir.empty()) return fail("Usage: kvpanel_machine.exe --machine DIR (a folder made by kvctl machine new DIR)", 2);
  kvctl::MachineFolder folder{dir, "--machine"};
  std::string error;
  if (!kvctl::machineFolderHoldsMachine(folder, &error)) return fail(error, 4);
  if (!kvpanel::openMachineFolder(dir, &error)) return fail(error, 4);
  return static_cast<int>(kvpanel::runPanel());
}
