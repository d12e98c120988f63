// A program of the panel's windows on an emulated machine folder (the demo
// and test programs kvpanel_machine.exe and kvtray_machine.exe). Command line:
//   <program> --machine DIR
// DIR is a machine folder as kvctl keeps it (machine.json, registry.reg;
// `kvctl machine new DIR`), used as kvctl uses it (folder_client.h): read
// when the program starts, each change saved at once, nothing held meanwhile.
#pragma once

#include <windows.h>

#include <string>

namespace kvpanel {

struct MachineProgram {
  const char* file;  // "kvpanel_machine.exe", for the usage text
  UINT (*run)();     // the program itself
};

// The program's exit status; 2 for a wrong command line, 4 when the folder
// cannot be read.
int runOnMachineFolder(const MachineProgram& program, const char* commandLine);

// A message of the folder code as a sentence: capital first, full stop last.
std::string sentence(std::string text);

}  // namespace kvpanel
