#include "machine_program.h"

#include <string.h>

#include <string>

#include "folder_client.h"
#include "machine_folder.h"
#include "resource.h"

namespace kvpanel {

namespace {

const char* programFile = "";

int fail(const std::string& text, int status) {
  if (!text.empty()) MessageBoxA(nullptr, sentence(text).c_str(), KVPANEL_SHEET_TITLE, MB_OK | MB_ICONSTOP);
  return status;
}

// The folder as the host names it, for a command the user runs there: Wine
// tells it; elsewhere (or when Wine cannot) the folder as given.
std::string hostPath(const std::string& dir) {
  using UnixFileName = char*(CDECL*)(const WCHAR*);
  auto unixFileName = reinterpret_cast<UnixFileName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  WCHAR wide[MAX_PATH];
  if (!unixFileName || !MultiByteToWideChar(CP_ACP, 0, dir.c_str(), -1, wide, MAX_PATH)) return dir;
  char* name = unixFileName(wide);
  if (!name) return dir;
  std::string host = name;
  HeapFree(GetProcessHeap(), 0, name);
  return host;
}

// What the folder's messages tell the user to do: kvctl on the host makes
// and mends machines; this program is started again afterwards.
std::string makeOnHost(const std::string& dir) {
  return "make one on the host with 'kvctl machine new " + hostPath(dir) +
         "' (add --preset win95, failsafe or nodriver for another machine), then start " + programFile + " again";
}

std::string remakeOnHost(const std::string&) {
  return std::string("fix it, or make a new machine on the host with 'kvctl machine new DIR' and start ") +
         programFile + " on that folder";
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

std::string sentence(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  if (!text.empty() && text.back() != '.' && text.back() != ')') text += '.';
  return text;
}

int runOnMachineFolder(const MachineProgram& program, const char* commandLine) {
  programFile = program.file;
  kvctl::setFolderAdvice({makeOnHost, remakeOnHost});
  std::string dir = machineArgument(commandLine);
  if (dir.empty())
    return fail(std::string("Usage: ") + program.file + " --machine DIR (a folder made on the host by 'kvctl machine new DIR')", 2);
  kvctl::MachineFolder folder{dir, "--machine"};
  std::string error;
  if (!kvctl::machineFolderHoldsMachine(folder, &error)) return fail(error, 4);
  if (!openMachineFolder(dir, &error)) return fail(error, 4);
  return static_cast<int>(program.run());
}

}  // namespace kvpanel
