#include "settings/locations.h"

#include "base/bytes.h"

const CHAR kClassRoot[] = "System\\CurrentControlSet\\Services\\Class";
const CHAR kProductKey[] = "Software\\Orvanti\\Kelvara 2.0\\KVHal";
const CHAR kDisplaySettingsKey[] = "Config\\0001\\Display\\Settings";

const CHAR kValueLastDisplayNode[] = "LastDisplayNode";
const CHAR kValueLastRefreshRate[] = "LastRefreshRate";
const CHAR kValueViewportSize[] = "KVDrvViewportSize";
const CHAR kValueGammaTable[] = "KVDrvLUT";
const CHAR kValueRefreshRate[] = "RefreshRate";
const CHAR kValueResolution[] = "Resolution";
const CHAR kValueBitsPerPixel[] = "BitsPerPixel";

bool formatDriverDefaultKey(CHAR* path, const CHAR* driverNode) {
  clearBytes(path, REGISTRY_PATH_SIZE);
  if (driverNode[0] == 0) return false;
  wsprintfA(path, "%s\\%s\\Default", kClassRoot, driverNode);
  return true;
}

bool formatModeKey(CHAR* path, const CHAR* driverNode, DWORD bitsPerPixel, DWORD width, DWORD height) {
  clearBytes(path, REGISTRY_PATH_SIZE);
  if (driverNode[0] == 0) return false;
  wsprintfA(path, "%s\\%s\\Modes\\%d\\%d,%d", kClassRoot, driverNode, (int)bitsPerPixel, (int)width, (int)height);
  return true;
}

bool formatModeKeyDepth8(CHAR* path, const CHAR* driverNode, DWORD width, DWORD height) {
  clearBytes(path, REGISTRY_PATH_SIZE);
  if (driverNode[0] == 0) return false;
  wsprintfA(path, "%s\\%s\\Modes\\8\\%d,%d", kClassRoot, driverNode, (int)width, (int)height);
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
