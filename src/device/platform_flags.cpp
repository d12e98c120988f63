// Placeholder: replaced by the platform detection implementation.
#include "device/platform_flags.h"

MultiMonitorShim g_multiMonitorShim;
DWORD PlatformFlags() { return PF_NORMAL_BOOT | PF_WIN98; }
bool MultiMonitorAvailable() { return false; }
INT ShimGetSystemMetrics(INT index) { return GetSystemMetrics(index); }
BOOL ShimEnumDisplayDevices(LPCSTR, DWORD, PDISPLAY_DEVICEA, DWORD) { return FALSE; }
LONG ChangeDisplayMode(const DisplayHal*, DEVMODEA*, DWORD) { return DISP_CHANGE_FAILED; }
HalResult MapModeChangeResult(LONG) { return HAL_MODE_FAILED; }
void SortAscending(DWORD*, DWORD) {}
void prepareDevMode(DEVMODEA*) {}
