// IDisplayModes over the device state: the system's mode list, mode changes
// and the mode in effect, through the system's display-settings functions
// only (no escape).
#pragma once

#include "driver/device_state.h"
#include "kvhal.h"

HalResult enumModes(const DeviceState* device, LONG* count, DisplayModeRecord* modes);
HalResult setMode(const DeviceState* device, DWORD width, DWORD height, DWORD bitsPerPixel);
HalResult getCurrentMode(const DeviceState* device, DWORD* width, DWORD* height, DWORD* bitsPerPixel);
