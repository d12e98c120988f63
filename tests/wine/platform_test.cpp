// The Wine prefix the tests run in reports Windows 98.
#include "wine_check.h"

WINE_CASE(platform, "") {
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
  CHECK(GetVersionExA(&version) != FALSE);
  CHECK_U32(4, version.dwMajorVersion);
  CHECK_U32(10, version.dwMinorVersion);
  CHECK_U32(VER_PLATFORM_WIN32_WINDOWS, version.dwPlatformId);
}
