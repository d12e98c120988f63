/*
 * Puts one boot bit and one version bit into a word, plus the build bit on Windows 95 only, and
 * asks the system again each time.
 */
#include "system/platform_flags.h"

#include "base/bytes.h"
#include "system/multi_monitor_shim.h"

DWORD PlatformFlags() {
  DWORD flags = shimGetSystemMetrics(SM_CLEANBOOT) == 0 ? PF_NORMAL_BOOT : PF_SAFE_BOOT;
  OSVERSIONINFOA version;
  clearBytes(&version, sizeof version);
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExA(&version);  // a failed call reads as version 0, build 0
  if (version.dwMinorVersion < 10) {
    flags |= PF_WIN95;
    // Windows 95 keeps its version number in the high word: 0x040003B6 masks to 950.
    if ((version.dwBuildNumber & 0xFFFF) == 950) flags |= PF_BUILD_950;
  } else {
    flags |= PF_WIN98;
  }
  return flags;
}
