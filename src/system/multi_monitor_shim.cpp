#include "system/multi_monitor_shim.h"

#include "system/user32_lookup.h"

MultiMonitorShim g_multiMonitorShim = {false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

namespace {

// The shim's slots and the names they are looked up by, in look-up order.
const CHAR* const SHIM_FUNCTION_NAMES[] = {
    "GetSystemMetrics", "MonitorFromWindow", "MonitorFromRect",    "MonitorFromPoint",
    "EnumDisplayMonitors", "GetMonitorInfoA", "EnumDisplayDevicesA",
};
const DWORD SHIM_FUNCTION_COUNT = sizeof SHIM_FUNCTION_NAMES / sizeof SHIM_FUNCTION_NAMES[0];

FARPROC* shimSlot(DWORD index) {
  static FARPROC* const slots[SHIM_FUNCTION_COUNT] = {
      &g_multiMonitorShim.getSystemMetrics, &g_multiMonitorShim.monitorFromWindow,
      &g_multiMonitorShim.monitorFromRect,  &g_multiMonitorShim.monitorFromPoint,
      &g_multiMonitorShim.enumDisplayMonitors, &g_multiMonitorShim.getMonitorInfo,
      &g_multiMonitorShim.enumDisplayDevices,
  };
  return slots[index];
}

void clearShim() {
  for (DWORD i = 0; i < SHIM_FUNCTION_COUNT; ++i) *shimSlot(i) = nullptr;
}

bool lookUpShimFunctions() {
  HMODULE user32 = GetModuleHandleA(USER32_MODULE);
  if (user32 == nullptr) return false;
  for (DWORD i = 0; i < SHIM_FUNCTION_COUNT; ++i) {
    *shimSlot(i) = GetProcAddress(user32, SHIM_FUNCTION_NAMES[i]);
    if (*shimSlot(i) == nullptr) return false;
  }
  return true;
}

// A system whose virtual screen is smaller than its primary screen does not
// really have the multi-monitor functions (asked through the imported
// GetSystemMetrics, not the looked-up one).
bool virtualScreenPlausible() {
  return GetSystemMetrics(SM_CXVIRTUALSCREEN) >= GetSystemMetrics(SM_CXSCREEN) &&
         GetSystemMetrics(SM_CYVIRTUALSCREEN) >= GetSystemMetrics(SM_CYSCREEN);
}

}  // namespace

// Looked up once per process; a failed look-up is not retried.
bool multiMonitorAvailable() {
  if (!g_multiMonitorShim.initialised) {
    if (!lookUpShimFunctions() || !virtualScreenPlausible()) clearShim();
    g_multiMonitorShim.initialised = true;
  }
  return g_multiMonitorShim.getSystemMetrics != nullptr;
}

INT shimGetSystemMetrics(INT index) {
  if (multiMonitorAvailable())
    return functionFrom<GetSystemMetricsFunction>(g_multiMonitorShim.getSystemMetrics)(index);
  switch (index) {
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
      return 0;
    case SM_CXVIRTUALSCREEN:
      return GetSystemMetrics(SM_CXSCREEN);
    case SM_CYVIRTUALSCREEN:
      return GetSystemMetrics(SM_CYSCREEN);
    case SM_CMONITORS:
    case SM_SAMEDISPLAYFORMAT:
      return 1;
    default:
      return GetSystemMetrics(index);
  }
}

BOOL shimEnumDisplayDevices(LPCSTR device, DWORD index, PDISPLAY_DEVICEA displayDevice, DWORD flags) {
  if (!multiMonitorAvailable()) return FALSE;
  return functionFrom<EnumDisplayDevicesFunction>(g_multiMonitorShim.enumDisplayDevices)(device, index,
                                                                                         displayDevice, flags);
}
