// IMonitorSettings, monitor part.
#include "settings/monitor.h"

#include "base/bytes.h"
#include "base/text.h"
#include "driver/escape_channel.h"
#include "driver/mode_tables.h"
#include "settings/locations.h"
#include "settings/registry_key.h"

namespace {

// GetMonitorInfo's buffers. Texts are cut to fit and always terminated.
const DWORD MONITOR_TEXT_SIZE = 128;
const DWORD LONG_TEXT_SCRATCH_SIZE = 1024;  // a longer value reads as missing
const DWORD ENUM_NAME_SIZE = 256;
const DWORD MONITOR_PATH_SIZE = 256;
const DWORD MAX_RESOLUTION_COPY_SIZE = 32;
const DWORD MONITOR_PREFIX_LENGTH = 7;  // "MONITOR"

const CHAR CONFIG_MANAGER_ENUM_KEY[] = "Config Manager\\Enum";

// "moa0" packet.
const DWORD MOA0_PACKET_SIZE = 36;
const DWORD MOA0_FIRST_OFFSET = 12;
const DWORD MOA0_SECOND_OFFSET = 16;
const DWORD MOA0_INFO1_OFFSET = 20;
const DWORD MOA0_INFO3_OFFSET = 24;
const DWORD MOA0_INFO2_OFFSET = 28;
const DWORD MOA0_INFO4_OFFSET = 32;
// The geometry value is written as the whole zero-filled buffer.
const DWORD GEOMETRY_VALUE_LENGTH = 128;

bool openForRead(HKEY root, const CHAR* path, HKEY* key) {
  *key = nullptr;
  return RegOpenKeyExA(root, path, 0, KEY_READ, key) == ERROR_SUCCESS;
}

// A value too long for the text buffer, read whole and cut.
void readCutText(HKEY key, const CHAR* name, CHAR* text) {
  BYTE scratch[LONG_TEXT_SCRATCH_SIZE];
  DWORD size = sizeof scratch;
  if (RegQueryValueExA(key, name, nullptr, nullptr, scratch, &size) != ERROR_SUCCESS) return;
  copyTextField(text, MONITOR_TEXT_SIZE, (const CHAR*)scratch, size);
}

// Reads a text value into `text` (MONITOR_TEXT_SIZE bytes), emptied first so
// that a missing value reads as empty, never as the previous read's text.
void readMonitorText(HKEY key, const CHAR* name, CHAR* text) {
  clearBytes(text, MONITOR_TEXT_SIZE);
  DWORD size = MONITOR_TEXT_SIZE;
  LONG result = RegQueryValueExA(key, name, nullptr, nullptr, (LPBYTE)text, &size);
  if (result == ERROR_SUCCESS) {
    text[MONITOR_TEXT_SIZE - 1] = 0;  // a value of exactly 128 bytes may lack a terminator
    return;
  }
  clearBytes(text, MONITOR_TEXT_SIZE);
  if (result == ERROR_MORE_DATA) readCutText(key, name, text);
}

// Whether `text`, appended after a separator, names no key below the one it
// follows: empty, or nothing but separators, it would address that key
// itself.
bool namesNoSubkey(const CHAR* text) {
  while (*text == '\\') ++text;
  return *text == 0;
}

// Forms `first` `second` `third` in `path` (MONITOR_PATH_SIZE bytes); false
// when it does not fit: a cut path would name another key.
bool formatMonitorPath(CHAR* path, const CHAR* first, const CHAR* second, const CHAR* third) {
  path[0] = 0;
  return appendText(path, MONITOR_PATH_SIZE, first) && appendText(path, MONITOR_PATH_SIZE, second) &&
         appendText(path, MONITOR_PATH_SIZE, third);
}

// The hardware key of the first device node under "Config Manager\Enum"
// whose "HardWareKey" begins with "MONITOR" (any case); false when there is
// none or a node does not open.
bool findMonitorHardwareKey(CHAR* hardwareKey) {
  HKEY enumKey;
  if (!openForRead(HKEY_DYN_DATA, CONFIG_MANAGER_ENUM_KEY, &enumKey)) return false;
  bool found = false;
  CHAR name[ENUM_NAME_SIZE];
  for (DWORD index = 0; !found && RegEnumKeyA(enumKey, index, name, sizeof name) == ERROR_SUCCESS; ++index) {
    HKEY node;
    if (!openForRead(enumKey, name, &node)) break;
    readMonitorText(node, "HardWareKey", hardwareKey);
    RegCloseKey(node);
    found = equalsIgnoreCaseN(hardwareKey, "MONITOR", MONITOR_PREFIX_LENGTH);
  }
  RegCloseKey(enumKey);
  return found;
}

// The monitor's class key path, from the "Driver" value of its hardware key.
// A missing "Driver", or one of nothing but separators, names no class key.
bool readMonitorClassPath(const CHAR* hardwareKey, CHAR* classPath) {
  CHAR path[MONITOR_PATH_SIZE];
  HKEY key;
  if (!formatMonitorPath(path, "Enum\\", hardwareKey, "") || !openForRead(HKEY_LOCAL_MACHINE, path, &key))
    return false;
  CHAR driver[MONITOR_TEXT_SIZE];
  readMonitorText(key, "Driver", driver);
  RegCloseKey(key);
  return !namesNoSubkey(driver) && formatMonitorPath(classPath, CLASS_ROOT, "\\", driver);
}

bool readMonitorClassTexts(const CHAR* classPath, CHAR* description, CHAR* maxResolution) {
  HKEY key;
  if (!openForRead(HKEY_LOCAL_MACHINE, classPath, &key)) return false;
  readMonitorText(key, "DriverDesc", description);
  readMonitorText(key, "MaxResolution", maxResolution);
  RegCloseKey(key);
  return true;
}

// Whether the class key's subkey `suffix` ("\Modes", "\Modes\<mode>") opens;
// a path that does not fit is not opened.
bool classSubkeyOpens(const CHAR* classPath, const CHAR* suffix, const CHAR* name) {
  CHAR path[MONITOR_PATH_SIZE];
  HKEY key;
  if (!formatMonitorPath(path, classPath, suffix, name) || !openForRead(HKEY_LOCAL_MACHINE, path, &key))
    return false;
  RegCloseKey(key);
  return true;
}

void fillMonitorRecord(MonitorInfoRecord* record, const CHAR* description, const CHAR* maxResolution) {
  CHAR maxResolutionCopy[MAX_RESOLUTION_COPY_SIZE];
  copyText(maxResolutionCopy, sizeof maxResolutionCopy, maxResolution);
  LONG maxWidth = 0, maxHeight = 0;
  scanNumberPair(maxResolutionCopy, ',', &maxWidth, &maxHeight);
  record->Valid = 1;
  record->MaxWidth = maxWidth;
  record->MaxHeight = maxHeight;
  copyText(record->MonitorDescription, MONITOR_TEXT_SIZE, description);
}

// A get command (14 or 16). MonitorAdjustInfo takes the middle dwords of
// the reply in swapped order: items 1 to 4 are the dwords at 20, 28, 24, 32.
HalResult getAdjustPair(const DeviceState* device, DWORD command, LONG* first, LONG* second, MonitorAdjustInfo* info) {
  if (first == nullptr || second == nullptr || info == nullptr) return HAL_FAIL;
  *first = 0;
  *second = 0;
  clearBytes(info, sizeof *info);
  BYTE packet[MOA0_PACKET_SIZE];
  beginPacket(packet, sizeof packet, command, TAG_MOA0);
  if (!sendPacket(device, packet, sizeof packet)) return HAL_FAIL;
  *first = (LONG)readU32le(packet, MOA0_FIRST_OFFSET);
  *second = (LONG)readU32le(packet, MOA0_SECOND_OFFSET);
  info->Item1 = (LONG)readU32le(packet, MOA0_INFO1_OFFSET);
  info->Item2 = (LONG)readU32le(packet, MOA0_INFO2_OFFSET);
  info->Item3 = (LONG)readU32le(packet, MOA0_INFO3_OFFSET);
  info->Item4 = (LONG)readU32le(packet, MOA0_INFO4_OFFSET);
  return HAL_OK;
}

// The key and value name the geometry value goes under for the driver's
// kind; false for a kind that keeps none. Without a driver node the path is
// empty and the key is skipped.
bool formatGeometryLocation(const DeviceState* device, int kind, DWORD width, DWORD height, BYTE refresh, CHAR* path,
                            CHAR* name) {
  if (kind == ESC_KIND_8888) {
    formatDriverDefaultKey(path, device->DriverNode);
    formatGeometryValueName(name, width, height, refresh);
    return true;
  }
  if (kind == ESC_KIND_8889) {
    formatModeKeyDepth8(path, device->DriverNode, width, height);
    formatGeometryDepth8ValueName(name, refresh);
    return true;
  }
  return false;
}

struct AdjustPairs {
  LONG aFirst, aSecond, bFirst, bSecond;
};

// Records both pairs as one text in an existing key; a missing key skips it.
void storeGeometry(const CHAR* path, const CHAR* name, const AdjustPairs& pairs) {
  CHAR content[GEOMETRY_VALUE_LENGTH];
  clearBytes(content, sizeof content);
  wsprintfA(content, "mon0,%d,%d,%d,%d", (int)pairs.aFirst, (int)pairs.aSecond, (int)pairs.bFirst,
            (int)pairs.bSecond);
  writeTextToKey(path, name, content, sizeof content);
}

// Sets pair A (command 15) or B (command 17): the registry is written before
// the driver is told, and the value stays when the driver then refuses.
HalResult setAdjustPair(const DeviceState* device, IViewport* viewport, IMonitorSettings* monitor, bool pairA,
                        LONG first, LONG second) {
  int kind = EscapeKind(device);
  DWORD width, height;
  viewport->GetViewportSize(&width, &height);
  BYTE refresh = 0;
  if (!queryCurrentRefresh(device, &refresh)) return HAL_FAIL;
  LONG otherFirst, otherSecond;
  MonitorAdjustInfo otherInfo;
  HalResult other = pairA ? monitor->GetMonitorAdjustB(&otherFirst, &otherSecond, &otherInfo)
                          : monitor->GetMonitorAdjustA(&otherFirst, &otherSecond, &otherInfo);
  if (other != HAL_OK) return HAL_FAIL;
  CHAR path[REGISTRY_PATH_SIZE];
  CHAR name[REGISTRY_VALUE_NAME_SIZE];
  if (!formatGeometryLocation(device, kind, width, height, refresh, path, name)) return HAL_FAIL;
  AdjustPairs pairs = pairA ? AdjustPairs{first, second, otherFirst, otherSecond}
                            : AdjustPairs{otherFirst, otherSecond, first, second};
  storeGeometry(path, name, pairs);
  BYTE packet[MOA0_PACKET_SIZE];
  beginPacket(packet, sizeof packet, pairA ? CMD_SET_ADJUST_A : CMD_SET_ADJUST_B, TAG_MOA0);
  writeU32le(packet, MOA0_FIRST_OFFSET, (DWORD)first);
  writeU32le(packet, MOA0_SECOND_OFFSET, (DWORD)second);
  return sendPacket(device, packet, sizeof packet) ? HAL_OK : HAL_FAIL;
}

}  // namespace

// Describes the first device node whose hardware key names a monitor. Every
// key the walk opens is closed on every path; after a failure the record is
// all zero.
HalResult getMonitorInfo(MonitorInfoRecord* record) {
  if (record == nullptr) return HAL_FAIL;
  clearBytes(record, sizeof *record);
  CHAR hardwareKey[MONITOR_TEXT_SIZE];
  if (!findMonitorHardwareKey(hardwareKey)) return HAL_MODE_FAILED;
  CHAR classPath[MONITOR_PATH_SIZE];
  if (!readMonitorClassPath(hardwareKey, classPath)) return HAL_MODE_FAILED;
  CHAR description[MONITOR_TEXT_SIZE];
  CHAR maxResolution[MONITOR_TEXT_SIZE];
  if (!readMonitorClassTexts(classPath, description, maxResolution)) return HAL_MODE_FAILED;
  if (!classSubkeyOpens(classPath, "\\Modes", "")) return HAL_OK;  // no mode list: Valid stays 0
  // A "MaxResolution" that is empty or nothing but separators names no mode
  // subkey.
  if (namesNoSubkey(maxResolution) || !classSubkeyOpens(classPath, "\\Modes\\", maxResolution))
    return HAL_MODE_FAILED;
  fillMonitorRecord(record, description, maxResolution);
  return HAL_OK;
}

HalResult setMonitorAdjustA(const DeviceState* device, IViewport* viewport, IMonitorSettings* monitor, LONG first,
                            LONG second) {
  return setAdjustPair(device, viewport, monitor, true, first, second);
}

HalResult getMonitorAdjustA(const DeviceState* device, LONG* first, LONG* second, MonitorAdjustInfo* info) {
  return getAdjustPair(device, CMD_GET_ADJUST_A, first, second, info);
}

HalResult setMonitorAdjustB(const DeviceState* device, IViewport* viewport, IMonitorSettings* monitor, LONG first,
                            LONG second) {
  return setAdjustPair(device, viewport, monitor, false, first, second);
}

HalResult getMonitorAdjustB(const DeviceState* device, LONG* first, LONG* second, MonitorAdjustInfo* info) {
  return getAdjustPair(device, CMD_GET_ADJUST_B, first, second, info);
}
