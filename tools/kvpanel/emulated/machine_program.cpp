#include "machine_program.h"

#include <string.h>

#include <string>

#include "emu/machine.h"
#include "machine_folder.h"

namespace kvpanel {

namespace {

// As long as kvctl waits for a busy folder by default.
const int kLockWaitMilliseconds = 10000;

int fail(const MachineProgram& program, const std::string& text, int status) {
  MessageBoxA(nullptr, text.c_str(), program.title, MB_OK | MB_ICONSTOP);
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
    return fail(program, std::string("Usage: ") + program.file + " --machine DIR (a folder made by kvctl machine new DIR)",
                2);
  kvctl::MachineFolder folder{dir, "--machine"};
  std::string error;
  if (!kvctl::machineFolderHoldsMachine(folder, &error)) return fail(program, error, 4);
  kvctl::files::FolderLock lock;
  if (!kvctl::lockMachineFolder(lock, dir, kLockWaitMilliseconds, &error)) return fail(program, error, 4);
  std::unique_ptr<emu::Machine> machine;
  std::string preset;
  if (!kvctl::loadMachineFolder(dir, machine, &preset, &error)) return fail(program, error, 4);
  emu::installMachine(std::move(machine));
  UINT status = program.run();
  if (!kvctl::saveMachineFolder(dir, emu::machine(), preset, &error))
    return fail(program, error + "; the changes were not kept", 5);
  return static_cast<int>(status);
}

}  // namespace kvpanel
