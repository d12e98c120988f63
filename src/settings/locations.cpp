#include "settings/locations.h"

#include "base/bytes.h"

const CHAR CLASS_ROOT[] = "System\\CurrentControlSet\\Services\\Class";
const CHAR PRODUCT_KEY[] = "Software\\Orvanti\\Kelvara 2.0\\KVHal";
const CHAR DISPLAY_SETTINGS_KEY[] = "Config\\0001\\Display\\Settings";

const CHAR VALUE_LAST_DISPLAY_NODE[] = "LastDisplayNode";
const CHAR VALUE_LAST_REFRESH_RATE[] = "LastRefreshRate";
const CHAR VALUE_VIEWPORT_SIZE[] = "KVDrvViewportSize";
const CHAR VALUE_GAMMA_TABLE[] = "KVDrvLUT";
const CHAR VALUE_REFRESH_RATE[] = "RefreshRate";
const CHAR VALUE_RESOLUTION[] = "Resolution";
const CHAR VALUE_BITS_PER_PIXEL[] = "BitsPerPixel";

bool formatDriverDefaultKey(CHAR* path, const CHAR* driverNode) {
  clearBytes(path, REGISTRY_PATH_SIZE);
  if (driverNode[0] == 0) return false;
  wsprintfA(path, "%s\\%s\\Default", CLASS_ROOT, driverNode);
  return true;
}

bool formatModeKey(CHAR* path, const CHAR* driverNode, DWORD bitsPerPixel, DWORD width, DWORD height) {
  clearBytes(path, REGISTRY_PATH_SIZE);
  if (driverNode[0] == 0) return false;
  wsprintfA(path, "%s\\%s\\Modes\\%d\\%d,%d", CLASS_ROOT, driverNode, (int)bitsPerPixel, (int)width, (int)height);
  return true;
}

bool formatModeKeyDepth8(CHAR* path, const CHAR* driverNode, DWORD width, DWORD height) {
  clearBytes(path, REGISTRY_PATH_SIZE);
  if (driverNode[0] == 0) return false;
  wsprintfA(path, "%s\\%s\\Modes\\8\\%d,%d", CLASS_ROOT, driverNode, (int)width, (int)height);
  return true;
}

void formatResolutionValueName(CHAR* name, DWORD width, DWORD height) {
  clearBytes(name, REGISTRY_VALUE_NAME_SIZE);
  wsprintfA(name, "KVDrv%dx%d", (int)width, (int)height);
}

void formatGeometryValueName(CHAR* name, DWORD width, DWORD height, DWORD refresh) {
  clearBytes(name, REGISTRY_VALUE_NAME_SIZE);
  wsprintfA(name, "KVDrv%dx%d@%d", (int)width, (int)height, (int)refresh);
}

void formatGeometryDepth8ValueName(CHAR* name, DWORD refresh) {
  clearBytes(name, REGISTRY_VALUE_NAME_SIZE);
  wsprintfA(name, "KVDrv@%d", (int)refresh);
}
