// How the library addresses a display by its DeviceName, and the device
// context it makes for one.
//
// Three rules decide whether a name stands for the primary display; each is
// right for its callers:
//   isPrimaryDisplayAlias     the escape channel and the mode change: an
//                             empty name or "Display" in any letter case is
//                             no system device name but the primary display;
//   modeQueriesAddressPrimary the mode queries (EnumModes, GetCurrentMode):
//                             the same, and every name on Windows 95, which
//                             has one display;
//   recordsAsPrimaryDisplay   Open: only "\\.\Display1" and "Display", as
//                             spelled, record their driver as the primary
//                             display's under the product key.
#pragma once

#include "platform.h"

// The display driver's name, through which the primary display is reached.
extern const CHAR DISPLAY_DRIVER_NAME[];  // "Display"

bool isPrimaryDisplayAlias(const CHAR* deviceName);
// Works out PlatformFlags first, then looks at the name.
bool modeQueriesAddressPrimary(const CHAR* deviceName);
bool recordsAsPrimaryDisplay(const CHAR* deviceName);

// The name the system's display functions are given: null for the primary
// display, which the system knows by no device name; else `deviceName`.
LPCSTR systemDeviceName(const CHAR* deviceName, bool primary);

// A device context of one display, for the caller to delete; null when the
// system makes none. The primary display is reached through the display
// driver name, any other display through its system device name.
HDC createDisplayContext(const CHAR* deviceName, bool primary);
