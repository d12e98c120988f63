// kvpanel_machine.exe: kvpanel.exe's window code and model on the shipped
// KVHal.dll bound to an emulated machine (a demo and test program; it links
// the C++ runtime, kvpanel.exe does not):
//   kvpanel_machine.exe --machine DIR
// on a machine folder as machine_program.h describes.
#include <windows.h>

#include "machine_program.h"
#include "panel.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  return kvpanel::runOnMachineFolder({"kvpanel_machine.exe", kvpanel::runPanel}, commandLine);
}
