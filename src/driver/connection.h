// Connecting a device state to its display driver, as Open does: which
// escape number the driver answers, how many commands it knows, and its
// capability map.
#pragma once

#include "driver/device_state.h"

// Probes the driver of the device's DeviceName on 8889, then 8888, asks for
// its command count with the accepted number and fetches the capability map
// into a block the state then owns. False when the driver is not ours or
// does not answer; the caller then drops whatever was set (dropDriver).
bool connectDriver(DeviceState* device);

// No driver: escape number 0 and no capability map.
void dropDriver(DeviceState* device);
