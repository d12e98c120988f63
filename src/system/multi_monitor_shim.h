// The multi-monitor shim: the multi-monitor functions looked up by name in
// "USER32", once per process and shared by all objects, with the
// single-display answers where the system lacks them.
#pragma once

#include "platform.h"

// All seven functions are looked up, and all must be there; the library
// calls two of them, whose pointers are kept. Both are null when any of the
// seven is missing or the virtual screen is implausible.
typedef INT(WINAPI* GetSystemMetricsFunction)(INT);
typedef BOOL(WINAPI* EnumDisplayDevicesFunction)(LPCSTR, DWORD, PDISPLAY_DEVICEA, DWORD);
struct MultiMonitorShim {
  bool initialised;
  FARPROC getSystemMetrics;
  FARPROC enumDisplayDevices;
};
extern MultiMonitorShim g_multiMonitorShim;  // zero at load

// Whether the multi-monitor functions are available (looks them up on the
// first call in the process).
bool multiMonitorAvailable();
// GetSystemMetrics through the shim, with the single-display answers for the
// virtual-screen metrics when the multi-monitor functions are missing.
INT shimGetSystemMetrics(INT index);
// EnumDisplayDevicesA through the shim; false (no device) when missing.
BOOL shimEnumDisplayDevices(LPCSTR device, DWORD index, PDISPLAY_DEVICEA displayDevice, DWORD flags);
