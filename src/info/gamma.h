// IGammaRamp over the device state: the driver's colour look-up table
// through the "gam0" commands 12 (read) and 13 (write), kept as "KVDrvLUT"
// under the driver's "Default" key.
#pragma once

#include "driver/device_state.h"
#include "kvhal.h"

HalResult isGammaSupported(const DeviceState* device);
HalResult setGammaRamp(const DeviceState* device, const BYTE* first, const BYTE* second, const BYTE* third);
HalResult getGammaRamp(const DeviceState* device, BYTE* first, BYTE* second, BYTE* third);
HalResult resetGammaRamp(const DeviceState* device);
