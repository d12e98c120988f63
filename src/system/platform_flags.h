// Platform detection and system shims: PlatformFlags, the multi-monitor shim,
// the mode-change call with its result mapping, and the ascending sort.
#pragma once

#include "com/display_hal.h"
#include "platform.h"

// PlatformFlags bits.
const DWORD PF_NORMAL_BOOT = 0x1;
const DWORD PF_SAFE_BOOT = 0x2;
const DWORD PF_WIN95 = 0x10;
const DWORD PF_WIN98 = 0x20;
const DWORD PF_BUILD_950 = 0x10000;

// Boot mode and Windows version, worked out anew on every call.
DWORD PlatformFlags();

// The multi-monitor shim: the functions looked up by name in "USER32", once
// per process, shared by all objects. All seven pointers are null when any
// is missing or the virtual screen is implausible.
typedef INT(WINAPI* GetSystemMetricsFunction)(INT);
typedef BOOL(WINAPI* EnumDisplayDevicesFunction)(LPCSTR, DWORD, PDISPLAY_DEVICEA, DWORD);
struct MultiMonitorShim {
  bool initialised;
  FARPROC getSystemMetrics;
  FARPROC monitorFromWindow;
  FARPROC monitorFromRect;
  FARPROC monitorFromPoint;
  FARPROC enumDisplayMonitors;
  FARPROC getMonitorInfo;
  FARPROC enumDisplayDevices;
};
extern MultiMonitorShim g_multiMonitorShim;  // zero at load

// Whether the multi-monitor functions are available (looks them up on the
// first call in the process).
bool MultiMonitorAvailable();
// GetSystemMetrics through the shim, with the single-display answers for the
// virtual-screen metrics when the multi-monitor functions are missing.
INT ShimGetSystemMetrics(INT index);
// EnumDisplayDevicesA through the shim; false (no device) when missing.
BOOL ShimEnumDisplayDevices(LPCSTR device, DWORD index, PDISPLAY_DEVICEA displayDevice, DWORD flags);

// Makes a display mode change for the object's device: ChangeDisplaySettingsA
// on Windows 95, the looked-up ChangeDisplaySettingsExA otherwise (the
// primary display, addressed by a null name, when DeviceName is empty or
// "Display"). Answers the system's DISP_CHANGE_* result.
LONG ChangeDisplayMode(const DisplayHal* hal, DEVMODEA* mode, DWORD flags);

// System mode-change answer -> HalResult. Every failure answer (negative)
// reads as a failure.
HalResult MapModeChangeResult(LONG answer);

// Sorts the first `count` values ascending by unsigned comparison.
void SortAscending(DWORD* values, DWORD count);

// A cleared 156-byte DEVMODEA with dmSize set.
void prepareDevMode(DEVMODEA* mode);
