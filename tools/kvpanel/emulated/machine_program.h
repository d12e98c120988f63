// A program of the panel's windows on an emulated machine folder (the demo
// and test programs kvpanel_machine.exe and kvtray_machine.exe). Command line:
//   <program> --machine DIR
// DIR is a machine folder as kvctl keeps it (machine.json, registry.reg;
// `kvctl machine new DIR`). The folder is locked and loaded before the
// program runs and saved when it ends, so kvctl and the program see each
// other's changes; while it runs a kvctl command on the folder is told that
// it is busy.
#pragma once

#include <windows.h>

namespace kvpanel {

struct MachineProgram {
  const char* file;   // "kvpanel_machine.exe", for the usage text
  const char* title;  // of its message boxes
  UINT (*run)();      // the program itself
};

// The program's exit status; 2 for a wrong command line, 4 when the folder
// cannot be locked or loaded, 5 when it cannot be saved afterwards.
int runOnMachineFolder(const MachineProgram& program, const char* commandLine);

}  // namespace kvpanel
