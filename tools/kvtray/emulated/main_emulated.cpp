// kvtray_machine.exe: kvtray.exe's window, menu and the panel's models on the
// shipped KVHal.dll bound to an emulated machine (a demo and test program; it
// links the C++ runtime, kvtray.exe does not):
//   kvtray_machine.exe --machine DIR
// on a machine folder as tools/kvpanel/emulated/machine_program.h describes:
// each change the menu makes is one transaction on the folder, and nothing is
// held while the icon merely sits in the notification area.
// Its "Display settings..." opens kvpanel.exe beside it, on the real system.
#include <windows.h>

#include "machine_program.h"
#include "tray.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  return kvpanel::runOnMachineFolder({"kvtray_machine.exe", kvtray::runTray}, commandLine);
}
