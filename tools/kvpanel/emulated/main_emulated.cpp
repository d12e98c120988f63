// kvpanel_machine.exe: kvpanel.exe's window code and model on the shipped
// KVHal.dll bound to an emulated machine (a demo and test program; it links
// the C++ runtime, kvpanel.exe does not). Command line:
//   kvpanel_machine.exe --machine DIR
// DIR is a machine folder as kvctl keeps it (machine.json, registry.reg;
// `kvctl machine new DIR`). The folder is locked and loaded before the panel
// opens and saved when it closes, so kvctl and the panel see each other's
// changes; while the panel is open a kvctl command on the folder is told
// that it is busy.
#include <windows.h>

#include <string.h>

#include <string>

#include "emu/machine.h"
#include "machine_folder.h"
#include "panel.h"
#include "resource.h"

namespace {

// Its boxes carry the sheet's title, as the panel's own do.
const char kTitle[] = KVPANEL_SHEET_TITLE;
// As long as kvctl waits for a busy folder by default.
const int kLockWaitMilliseconds = 10000;

int fail(const std::string& text, int status) {
  MessageBoxA(nullptr, text.c_str(), kTitle, MB_OK | MB_ICONSTOP);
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
  kvctl::files::FolderLock lock;
  if (!kvctl::lockMachineFolder(lock, dir, kLockWaitMilliseconds, &error)) return fail(error, 4);
  std::unique_ptr<emu::Machine> machine;
  std::string preset;
  if (!kvctl::loadMachineFolder(dir, machine, &preset, &error)) return fail(error, 4);
  emu::installMachine(std::move(machine));
  UINT status = kvpanel::runPanel();
  if (!kvctl::saveMachineFolder(dir, emu::machine(), preset, &error))
    return fail(error + "; the panel's changes were not kept", 5);
  return static_cast<int>(status);
}
