#include "machine_program.h"

#include <string.h>

#include <string>

#include "folder_client.h"
#include "machine_folder.h"
#include "resource.h"

namespace kvpanel {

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

int runOnMachineFolder(const MachineProgram& program, const char* commandLine) {
  std::string dir = machineArgument(commandLine);
  if (dir.empty())
    return fail(std::string("Usage: ") + program.file + " --machine DIR (a folder made by kvctl machine new DIR)", 2);
  kvctl::MachineFolder folder{dir, "--machine"};
  std::string error;
  if (!kvctl::machineFolderHoldsMachine(folder, &error)) return fail(error, 4);
  if (!openMachineFolder(dir, &error)) return fail(error, 4);
  return static_cast<int>(program.run());
}

}  // namespace kvpanel
