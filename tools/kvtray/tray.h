// kvtray.exe's program and the names a test finds it by and drives it with.
#pragma once

#include <windows.h>

#include "tray_commands.h"

namespace kvtray {

// The tray's hidden window: its class, and the message its icon sends it
// (lParam: the mouse message, WM_RBUTTONUP opens the menu).
constexpr char kTrayWindowClass[] = "KVHAL tray";
constexpr UINT kTrayNotifyMessage = WM_APP + 1;

// The whole program: its exit status (0, or 1 to 4 after saying what
// stopped it; 0 at once when a tray is running already).
UINT runTray();

}  // namespace kvtray
