// IMonitorSettings, refresh-rate part, over the device state: the rates
// offered for the mode in effect, the stored choice and the rate in effect,
// setting and resetting. `modes`, `viewport` and `monitor` are the object's
// own interfaces: the mode in effect comes from GetCurrentMode, the size from
// GetViewportSize, and a reset applies the rate through SetRefreshRate.
#pragma once

#include "driver/device_state.h"
#include "kvhal.h"

HalResult enumRefreshRates(const DeviceState* device, IDisplayModes* modes, DWORD* count, LONG* rates);
HalResult getRefreshRate(const DeviceState* device, IDisplayModes* modes, IViewport* viewport, LONG* storedChoice,
                         LONG* rateInEffect);
HalResult setRefreshRate(const DeviceState* device, IDisplayModes* modes, IViewport* viewport, LONG rate);
HalResult resetRefreshRate(const DeviceState* device, IViewport* viewport, IMonitorSettings* monitor);
