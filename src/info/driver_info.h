// IDriverInfo over the device state: one text fact about the opened driver,
// from the driver's "ver0" reply and, for its two files, from the system
// directory.
#pragma once

#include "driver/device_state.h"
#include "kvhal.h"

// `text` receives up to KVHAL_INFO_TEXT_SIZE bytes.
HalResult getInfo(const DeviceState* device, LONG number, CHAR* text);
