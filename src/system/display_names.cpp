#include "system/display_names.h"

#include "base/text.h"
#include "system/platform_flags.h"

const CHAR DISPLAY_DRIVER_NAME[] = "Display";

namespace {

const CHAR FIRST_DISPLAY_NAME[] = "\\\\.\\Display1";

}  // namespace

bool isPrimaryDisplayAlias(const CHAR* deviceName) {
  return deviceName[0] == 0 || equalsIgnoreCase(deviceName, DISPLAY_DRIVER_NAME);
}

bool modeQueriesAddressPrimary(const CHAR* deviceName) {
  return (PlatformFlags() & PF_WIN95) || isPrimaryDisplayAlias(deviceName);
}

bool recordsAsPrimaryDisplay(const CHAR* deviceName) {
  return equalsExact(deviceName, FIRST_DISPLAY_NAME) || equalsExact(deviceName, DISPLAY_DRIVER_NAME);
}

LPCSTR systemDeviceName(const CHAR* deviceName, bool primary) { return primary ? nullptr : deviceName; }

HDC createDisplayContext(const CHAR* deviceName, bool primary) {
  if (primary) return CreateDCA(DISPLAY_DRIVER_NAME, nullptr, nullptr, nullptr);
  return CreateDCA(nullptr, deviceName, nullptr, nullptr);
}
