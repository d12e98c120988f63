// IViewport over the device state: the resolutions of the driver's viewport
// mode table, and the viewport size and origin ("vpd0", commands 8 to 11).
// `modes` is the object's IDisplayModes, for the mode in effect and, when the
// driver does not answer the size commands, the mode change.
#pragma once

#include "driver/device_state.h"
#include "kvhal.h"

HalResult enumResolutions(const DeviceState* device, IDisplayModes* modes, DWORD* count, ResolutionRecord* records);
HalResult setViewportSize(const DeviceState* device, IDisplayModes* modes, DWORD width, DWORD height);
HalResult getViewportSize(const DeviceState* device, IDisplayModes* modes, DWORD* width, DWORD* height);
HalResult setViewportOrigin(const DeviceState* device, LONG first, LONG second);
HalResult getViewportOrigin(const DeviceState* device, LONG* first, LONG* second);
