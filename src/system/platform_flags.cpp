// Platform detection and system shims: PlatformFlags, the multi-monitor
// shim, the mode-change call and its result mapping, the ascending sort.
#include "system/platform_flags.h"

#include "base/bytes.h"
#include "driver/escape_channel.h"
#include "base/text.h"

MultiMonitorShim g_multiMonitorShim = {false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

namespace {

typedef LONG(WINAPI* ChangeDisplaySettingsExFunction)(LPCSTR, LPDEVMODEA, HWND, DWORD, LPVOID);

const CHAR kUser32[] = "USER32";
const DWORD kDevModeSize = 156;
static_assert(sizeof(DEVMODEA) == kDevModeSize, "the Windows 9x DEVMODEA is 156 bytes");

// A looked-up function as its real type (through the generic function type,
// which converts to any other without a warning).
template <typename Function>
Function functionFrom(FARPROC address) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

// The shim's slots and the names they are looked up by, in look-up order.
const CHAR* const kShimNames[] = {
    "GetSystemMetrics", "MonitorFromWindow", "MonitorFromRect",    "MonitorFromPoint",
    "EnumDisplayMonitors", "GetMonitorInfoA", "EnumDisplayDevicesA",
};
const DWORD kShimFunctionCount = sizeof kShimNames / sizeof kShimNames[0];

FARPROC* shimSlot(DWORD index) {
  FARPROC* slots[kShimFunctionCount] = {
      &g_multiMonitorShim.getSystemMetrics, &g_multiMonitorShim.monitorFromWindow,
      &g_multiMonitorShim.monitorFromRect,  &g_multiMonitorShim.monitorFromPoint,
      &g_multiMonitorShim.enumDisplayMonitors, &g_multiMonitorShim.getMonitorInfo,
      &g_multiMonitorShim.enumDisplayDevices,
  };
  return slots[index];
}

void clearShim() {
  for (DWORD i = 0; i < kShimFunctionCount; ++i) *shimSlot(i) = nullptr;
}

bool lookUpShimFunctions() {
  HMODULE user32 = GetModuleHandleA(kUser32);
  if (user32 == nullptr) return false;
  for (DWORD i = 0; i < kShimFunctionCount; ++i) {
    *shimSlot(i) = GetProcAddress(user32, kShimNames[i]);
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

// The primary display is addressed by no name, as the escape channel does:
// the system refuses the name "Display".
LPCSTR modeChangeDeviceName(const DisplayHal* hal) {
  return addressesPrimaryDisplay(hal->DeviceName) ? nullptr : hal->DeviceName;
}

}  // namespace

DWORD PlatformFlags() {
  DWORD flags = ShimGetSystemMetrics(SM_CLEANBOOT) == 0 ? PF_NORMAL_BOOT : PF_SAFE_BOOT;
  OSVERSIONINFOA version;
  clearBytes(&version, sizeof version);
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExA(&version);  // a failed call reads as version 0, build 0
  if (version.dwMinorVersion < 10) {
    flags |= PF_WIN95;
    if ((version.dwBuildNumber & 0xFFFF) == 950) flags |= PF_BUILD_950;
  } else {
    flags |= PF_WIN98;
  }
  return flags;
}

// Looked up once per process; a failed look-up is not retried.
bool MultiMonitorAvailable() {
  if (!g_multiMonitorShim.initialised) {
    if (!lookUpShimFunctions() || !virtualScreenPlausible()) clearShim();
    g_multiMonitorShim.initialised = true;
  }
  return g_multiMonitorShim.getSystemMetrics != nullptr;
}

INT ShimGetSystemMetrics(INT index) {
  if (MultiMonitorAvailable())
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

BOOL ShimEnumDisplayDevices(LPCSTR device, DWORD index, PDISPLAY_DEVICEA displayDevice, DWORD flags) {
  if (!MultiMonitorAvailable()) return FALSE;
  return functionFrom<EnumDisplayDevicesFunction>(g_multiMonitorShim.enumDisplayDevices)(device, index,
                                                                                         displayDevice, flags);
}

// ChangeDisplaySettingsExA is looked up on every call, never imported:
// Windows 95 does not have it.
LONG ChangeDisplayMode(const DisplayHal* hal, DEVMODEA* mode, DWORD flags) {
  if (PlatformFlags() & PF_WIN95) return ChangeDisplaySettingsA(mode, flags);
  HMODULE user32 = GetModuleHandleA(kUser32);
  FARPROC address = user32 ? GetProcAddress(user32, "ChangeDisplaySettingsExA") : nullptr;
  if (address == nullptr) return DISP_CHANGE_FAILED;
  return functionFrom<ChangeDisplaySettingsExFunction>(address)(modeChangeDeviceName(hal), mode, nullptr, flags,
                                                                nullptr);
}

// Every negative answer is a failure, named in the table or not.
HalResult MapModeChangeResult(LONG answer) {
  if (answer == DISP_CHANGE_SUCCESSFUL) return HAL_OK;
  if (answer == DISP_CHANGE_RESTART) return HAL_RESTART;
  if (answer == DISP_CHANGE_BADFLAGS) return HAL_BAD_FLAGS;
  if (answer < 0) return HAL_MODE_FAILED;
  return HAL_OK;
}

// Insertion sort: the lists hold at most a few hundred values.
void SortAscending(DWORD* values, DWORD count) {
  for (DWORD i = 1; i < count; ++i) {
    DWORD value = values[i];
    DWORD j = i;
    while (j > 0 && values[j - 1] > value) {
      values[j] = values[j - 1];
      --j;
    }
    values[j] = value;
  }
}

void prepareDevMode(DEVMODEA* mode) {
  clearBytes(mode, kDevModeSize);
  mode->dmSize = (WORD)kDevModeSize;
  mode->dmDriverExtra = 0;
}
