#include "system/mode_change.h"

#include "base/bytes.h"
#include "system/display_names.h"
#include "system/platform_flags.h"
#include "system/user32_lookup.h"

namespace {

typedef LONG(WINAPI* ChangeDisplaySettingsExFunction)(LPCSTR, LPDEVMODEA, HWND, DWORD, LPVOID);

const DWORD DEVMODE_SIZE = 156;
static_assert(sizeof(DEVMODEA) == DEVMODE_SIZE, "the Windows 9x DEVMODEA is 156 bytes");

}  // namespace

// ChangeDisplaySettingsExA is looked up on every call, never imported:
// Windows 95 does not have it. The primary display is addressed by no name,
// as the escape channel does: the system refuses the name "Display".
LONG changeDisplayMode(const CHAR* deviceName, DEVMODEA* mode, DWORD flags) {
  if (PlatformFlags() & PF_WIN95) return ChangeDisplaySettingsA(mode, flags);
  HMODULE user32 = GetModuleHandleA(USER32_MODULE);
  FARPROC address = user32 ? GetProcAddress(user32, "ChangeDisplaySettingsExA") : nullptr;
  if (address == nullptr) return DISP_CHANGE_FAILED;
  LPCSTR systemName = systemDeviceName(deviceName, isPrimaryDisplayAlias(deviceName));
  return functionFrom<ChangeDisplaySettingsExFunction>(address)(systemName, mode, nullptr, flags, nullptr);
}

// Every negative answer is a failure, named in the table or not.
HalResult mapModeChangeResult(LONG answer) {
  if (answer == DISP_CHANGE_SUCCESSFUL) return HAL_OK;
  if (answer == DISP_CHANGE_RESTART) return HAL_RESTART;
  if (answer == DISP_CHANGE_BADFLAGS) return HAL_BAD_FLAGS;
  if (answer < 0) return HAL_MODE_FAILED;
  return HAL_OK;
}

void prepareDevMode(DEVMODEA* mode) {
  clearBytes(mode, DEVMODE_SIZE);
  mode->dmSize = (WORD)DEVMODE_SIZE;
  mode->dmDriverExtra = 0;
}
