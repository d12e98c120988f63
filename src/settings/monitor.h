// IMonitorSettings, monitor part: the monitor's description from the
// Windows 9x registry, and the two geometry pairs the driver keeps ("moa0",
// commands 14 to 17), over the device state. A setter is handed the object's
// IViewport (the size in effect) and IMonitorSettings (the other pair's
// getter).
#pragma once

#include "driver/device_state.h"
#include "kvhal.h"

HalResult getMonitorInfo(MonitorInfoRecord* record);
HalResult setMonitorAdjustA(const DeviceState* device, IViewport* viewport, IMonitorSettings* monitor, LONG first,
                            LONG second);
HalResult getMonitorAdjustA(const DeviceState* device, LONG* first, LONG* second, MonitorAdjustInfo* info);
HalResult setMonitorAdjustB(const DeviceState* device, IViewport* viewport, IMonitorSettings* monitor, LONG first,
                            LONG second);
HalResult getMonitorAdjustB(const DeviceState* device, LONG* first, LONG* second, MonitorAdjustInfo* info);
