#include "system/multi_monitor_shim.h"

#include "system/user32_lookup.h"

MultiMonitorShim g_multiMonitorShim = {false, nullptr, nullptr};

namespace {

// The names looked up, in look-up order; the first and the last are kept.
const CHAR* const SHIM_FUNCTION_NAMES[] = {
    "GetSystemMetrics", "MonitorFromWindow", "MonitorFromRect",    "MonitorFromPoint",
    "EnumDisplayMonitors", "GetMonitorInfoA", "EnumDisplayDevicesA",
};
const DWORD SHIM_FUNCTION_COUNT = sizeof SHIM_FUNCTION_NAMES / sizeof SHIM_FUNCTION_NAMES[0];

void clearShim() {
  g_multiMonitorShim.getSystemMetrics = nullptr;
  g_multiMonitorShim.enumDisplayDevices = nullptr;
}

bool lookUpShimFunctions() {
  HMODULE user32 = GetModuleHandleA(USER32_MODULE);
  if (user32 == nullptr) return false;
  FARPROC found = nullptr;
  for (DWORD i = 0; i < SHIM_FUNCTION_COUNT; ++i) {
    found = GetProcAddress(user32, SHIM_FUNCTION_NAMES[i]);
    if (found == nullptr) return false;
    if (i == 0) g_multiMonitorShim.getSystemMetrics = found;
  }
  g_multiMonitorShim.enumDisplayDevices = found;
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
