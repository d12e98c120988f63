// IMonitorSettings, refresh-rate part. A kind-1 driver (escape 8888) keeps
// the library's values under its "Default" key; a kind-2 driver (escape
// 8889) keeps them in its "Modes" tree, whose mode keys also list the rates
// each mode offers. In fail-safe boot no escape is sent: the system's stored
// display settings stand in.
#include "settings/refresh_rates.h"

#include "base/bytes.h"
#include "base/sort.h"
#include "base/text.h"
#include "driver/escape_channel.h"
#include "driver/mode_tables.h"
#include "settings/locations.h"
#include "settings/registry_key.h"
#include "system/mode_change.h"
#include "system/platform_flags.h"

namespace {

const DWORD MAX_LISTED_RATES = 32;  // the working list; the output adds 0 and -1
const DWORD REGISTRY_TEXT_SIZE = 256;
// Rate texts are written as the whole zero-filled buffer.
const DWORD RATE_TEXT_LENGTH = 16;
// "0" and its terminator: the stored choice cleared in fail-safe boot.
const DWORD CLEARED_RATE_LENGTH = 2;
const DWORD GEOMETRY_RATES = 256;  // every refresh byte a geometry value may name

bool isSpecialRate(LONG rate) { return rate == 0 || rate == -1; }

// Reads one text value of an existing key into `text` (REGISTRY_TEXT_SIZE
// bytes); false, with the default text, when the key does not open.
bool readKeyText(const CHAR* path, const CHAR* valueName, CHAR* text, const CHAR* defaultText) {
  return readTextFromKey(path, valueName, text, REGISTRY_TEXT_SIZE, defaultText);
}

// The output list: 0, -1, then the rates.
void writeRateList(const DWORD* listed, DWORD count, DWORD* outCount, LONG* rates) {
  rates[0] = 0;
  rates[1] = -1;
  for (DWORD i = 0; i < count; ++i) rates[2 + i] = (LONG)listed[i];
  *outCount = count + 2;
}

// The refresh bytes of the records that match the mode, at most 32.
DWORD collectMatchingRates(const ModeTableReply& table, DWORD width, DWORD height, DWORD depth, DWORD* listed) {
  DWORD count = 0;
  for (DWORD i = 0; i < table.count && count < MAX_LISTED_RATES; ++i) {
    ModeTableRecord record = readModeTableRecord(table, i);
    if (record.width == width && record.height == height && record.bitsPerPixel == depth)
      listed[count++] = record.refresh;
  }
  return count;
}

// The first number of the text and the number after every comma, at most 32.
DWORD parseRateText(const CHAR* text, DWORD* listed) {
  DWORD count = 0;
  listed[count++] = (DWORD)parseDecimal(text);
  for (const CHAR* p = text; *p != 0 && count < MAX_LISTED_RATES; ++p)
    if (*p == ',') listed[count++] = (DWORD)parseDecimal(p + 1);
  return count;
}

HalResult enumRatesFromModeTable(const DeviceState* device, IDisplayModes* modes, DWORD* count, LONG* rates) {
  DWORD width, height, depth;
  modes->GetCurrentMode(&width, &height, &depth);
  BYTE viewportPacket[VWP0_PACKET_SIZE];
  BYTE modePacket[CRS0_PACKET_SIZE];
  ModeTableReply table;
  if (!queryViewportModeTable(device, width, height, depth, 0, viewportPacket, &table) &&
      !queryModeTable(device, modePacket, &table))
    return HAL_FAIL;
  DWORD listed[MAX_LISTED_RATES];
  DWORD found = collectMatchingRates(table, width, height, depth, listed);
  sortAscending(listed, found);
  writeRateList(listed, found, count, rates);
  return HAL_OK;
}

// The rates a kind-2 mode key lists in its default value, or, when it lists
// none, the key of that resolution at 8 bits per pixel.
HalResult enumRatesFromModeKeys(const DeviceState* device, IDisplayModes* modes, DWORD* count, LONG* rates) {
  DWORD width, height, depth;
  modes->GetCurrentMode(&width, &height, &depth);
  CHAR path[REGISTRY_PATH_SIZE];
  CHAR text[REGISTRY_TEXT_SIZE];
  formatModeKey(path, device->DriverNode, depth, width, height);
  if (readKeyText(path, nullptr, text, "") && text[0] == 0) {
    formatModeKeyDepth8(path, device->DriverNode, width, height);
    readKeyText(path, nullptr, text, "");
  }
  if (text[0] == 0) return HAL_OK;  // no list: not even the two special entries
  DWORD listed[MAX_LISTED_RATES];
  writeRateList(listed, parseRateText(text, listed), count, rates);
  return HAL_OK;
}

HalResult storedRateFromDisplaySettings(LONG* storedChoice) {
  CHAR text[REGISTRY_TEXT_SIZE];
  readKeyText(DISPLAY_SETTINGS_KEY, VALUE_REFRESH_RATE, text, "0");
  *storedChoice = parseDecimal(text);
  return HAL_SAFE_MODE;
}

// Kind 1: the last choice from "Default"; a rate above 0 is reported as the
// rate in effect.
HalResult getRefreshKind1(const DeviceState* device, LONG* storedChoice, LONG* rateInEffect) {
  CHAR path[REGISTRY_PATH_SIZE];
  CHAR text[REGISTRY_TEXT_SIZE];
  formatDriverDefaultKey(path, device->DriverNode);
  readKeyText(path, VALUE_REFRESH_RATE, text, "");
  LONG stored = parseDecimal(text);
  BYTE refresh = 0;
  if (!queryCurrentRefresh(device, &refresh)) return HAL_FAIL;
  *storedChoice = stored > 0 ? (LONG)refresh : stored;
  *rateInEffect = refresh;
  return HAL_OK;
}

// Kind 2: the mode key's own choice, else the driver-wide 0 or -1 in
// "Default", reported as stored.
HalResult getRefreshKind2(const DeviceState* device, IDisplayModes* modes, IViewport* viewport,
                          LONG* storedChoice, LONG* rateInEffect) {
  DWORD width, height, depth;
  modes->GetCurrentMode(&width, &height, &depth);
  viewport->GetViewportSize(&width, &height);
  CHAR path[REGISTRY_PATH_SIZE];
  CHAR text[REGISTRY_TEXT_SIZE];
  formatModeKey(path, device->DriverNode, depth, width, height);
  readKeyText(path, VALUE_REFRESH_RATE, text, "");
  if (text[0] == 0) {
    formatDriverDefaultKey(path, device->DriverNode);
    readKeyText(path, VALUE_REFRESH_RATE, text, "");
  }
  *storedChoice = parseDecimal(text);
  BYTE refresh = 0;
  if (!queryCurrentRefresh(device, &refresh)) return HAL_FAIL;
  *rateInEffect = refresh;
  return HAL_OK;
}

// Kind 1: the rate per viewport resolution and as the last choice; 0 and -1
// only remove the per-resolution rate.
void storeRateKind1(const DeviceState* device, LONG rate, DWORD width, DWORD height, const CHAR* rateText) {
  CHAR name[REGISTRY_VALUE_NAME_SIZE];
  formatResolutionValueName(name, width, height);
  RegistryKey key(HKEY_LOCAL_MACHINE);
  if (!openDriverDefaultKey(key, device->DriverNode)) return;
  if (isSpecialRate(rate)) {
    key.DeleteValue(name);
  } else {
    key.WriteText(name, rateText, RATE_TEXT_LENGTH);
    key.WriteText(VALUE_REFRESH_RATE, rateText, RATE_TEXT_LENGTH);
  }
  key.CloseKey();
}

// Kind 2: a rate in the mode key; 0 and -1 once for the driver in "Default",
// removing the mode's own rate.
void storeRateKind2(const DeviceState* device, LONG rate, DWORD width, DWORD height, DWORD depth,
                    const CHAR* rateText) {
  CHAR path[REGISTRY_PATH_SIZE];
  if (isSpecialRate(rate)) {
    formatDriverDefaultKey(path, device->DriverNode);
    writeTextToKey(path, VALUE_REFRESH_RATE, rateText, RATE_TEXT_LENGTH);
  }
  formatModeKey(path, device->DriverNode, depth, width, height);
  if (isSpecialRate(rate))
    deleteValueFromKey(path, VALUE_REFRESH_RATE);
  else
    writeTextToKey(path, VALUE_REFRESH_RATE, rateText, RATE_TEXT_LENGTH);
}

// The geometry values of one resolution for every rate, from an open key:
// "KVDrv%dx%d@%d" under Default, "KVDrv@%d" under Modes 8.
void deleteGeometryValuesOfAllRates(RegistryKey& key, DWORD width, DWORD height, bool depth8Key) {
  CHAR name[REGISTRY_VALUE_NAME_SIZE];
  for (DWORD rate = 0; rate < GEOMETRY_RATES; ++rate) {
    if (depth8Key)
      formatGeometryDepth8ValueName(name, rate);
    else
      formatGeometryValueName(name, width, height, rate);
    key.DeleteValue(name);
  }
}

// Kind 2's geometry place: Modes 8 of the resolution, every rate.
void clearDepth8KeyGeometry(const DeviceState* device, DWORD width, DWORD height) {
  RegistryKey key(HKEY_LOCAL_MACHINE);
  if (!openDriverModeKey(key, device->DriverNode, 8, width, height)) return;
  deleteGeometryValuesOfAllRates(key, width, height, true);
  key.CloseKey();
}

// The resolution and depth the system's display settings record; a number
// that is not found stays 0.
void readDisplaySettingsMode(DWORD* width, DWORD* height, DWORD* depth) {
  CHAR resolution[REGISTRY_TEXT_SIZE];
  CHAR depthText[REGISTRY_TEXT_SIZE];
  copyText(resolution, sizeof resolution, "");
  copyText(depthText, sizeof depthText, "");
  RegistryKey settings(HKEY_LOCAL_MACHINE);
  if (settings.OpenKey(DISPLAY_SETTINGS_KEY)) {
    settings.ReadText(VALUE_RESOLUTION, resolution, sizeof resolution, "");
    settings.ReadText(VALUE_BITS_PER_PIXEL, depthText, sizeof depthText, "");
    settings.CloseKey();
  }
  LONG first = 0, second = 0;
  scanAdjacentNumberPair(resolution, ',', &first, &second);  // "%d,%d"
  *width = (DWORD)first;
  *height = (DWORD)second;
  *depth = (DWORD)parseDecimal(depthText);
}

// Kind 1's place, in one opening of "Default": the choice back to "0", the
// per-resolution rate and the geometry values of every rate removed.
void clearDefaultKeyValues(const DeviceState* device, DWORD width, DWORD height, const CHAR* resolutionName) {
  RegistryKey key(HKEY_LOCAL_MACHINE);
  if (!openDriverDefaultKey(key, device->DriverNode)) return;
  key.WriteText(VALUE_REFRESH_RATE, "0", CLEARED_RATE_LENGTH);
  key.DeleteValue(resolutionName);
  deleteGeometryValuesOfAllRates(key, width, height, false);
  key.CloseKey();
}

// Kind 2's place: the mode key's per-resolution value and its stored choice,
// which must not survive the recovery either.
void clearModeKeyRate(const DeviceState* device, DWORD width, DWORD height, DWORD depth, const CHAR* resolutionName) {
  RegistryKey key(HKEY_LOCAL_MACHINE);
  if (!openDriverModeKey(key, device->DriverNode, depth, width, height)) return;
  key.DeleteValue(resolutionName);
  key.DeleteValue(VALUE_REFRESH_RATE);
  key.CloseKey();
}

// Fail-safe boot: clears the stored refresh and geometry values of the
// resolution in the system's display settings, in both kinds' places.
HalResult resetInFailSafeBoot(const DeviceState* device) {
  DWORD width, height, depth;
  readDisplaySettingsMode(&width, &height, &depth);
  CHAR resolutionName[REGISTRY_VALUE_NAME_SIZE];
  formatResolutionValueName(resolutionName, width, height);
  clearDefaultKeyValues(device, width, height, resolutionName);
  clearModeKeyRate(device, width, height, depth, resolutionName);
  clearDepth8KeyGeometry(device, width, height);
  return HAL_RESTART;
}

}  // namespace

HalResult enumRefreshRates(const DeviceState* device, IDisplayModes* modes, DWORD* count, LONG* rates) {
  if (count == nullptr || rates == nullptr) return HAL_FAIL;
  *count = 0;
  int kind = EscapeKind(device);
  if (kind == ESC_KIND_8888) return enumRatesFromModeTable(device, modes, count, rates);
  if (kind == ESC_KIND_8889) return enumRatesFromModeKeys(device, modes, count, rates);
  return HAL_FAIL;
}

// In fail-safe boot the stored choice comes from the system's display
// settings and the rate in effect stays 0.
HalResult getRefreshRate(const DeviceState* device, IDisplayModes* modes, IViewport* viewport, LONG* storedChoice,
                         LONG* rateInEffect) {
  if (storedChoice == nullptr || rateInEffect == nullptr) return HAL_FAIL;
  *storedChoice = 0;
  *rateInEffect = 0;
  if (PlatformFlags() & PF_SAFE_BOOT) return storedRateFromDisplaySettings(storedChoice);
  int kind = EscapeKind(device);
  if (kind == ESC_KIND_8888) return getRefreshKind1(device, storedChoice, rateInEffect);
  if (kind == ESC_KIND_8889) return getRefreshKind2(device, modes, viewport, storedChoice, rateInEffect);
  return HAL_FAIL;
}

// Stores the choice where the driver's kind keeps it, then re-applies the
// mode with only the display frequency set (0 and -1 are passed on as the
// system's own choices). A missing key never stops the mode change. Only a
// kind-2 mode key names the depth, so only kind 2 reads the mode in effect;
// without a kind nothing is stored and nothing is asked.
HalResult setRefreshRate(const DeviceState* device, IDisplayModes* modes, IViewport* viewport, LONG rate) {
  int kind = EscapeKind(device);
  if (kind != ESC_KIND_8888 && kind != ESC_KIND_8889) return HAL_FAIL;
  DWORD width = 0, height = 0, depth = 0;
  if (kind == ESC_KIND_8889) modes->GetCurrentMode(&width, &height, &depth);
  viewport->GetViewportSize(&width, &height);
  DEVMODEA mode;
  prepareDevMode(&mode);
  mode.dmFields = DM_DISPLAYFREQUENCY;
  mode.dmDisplayFrequency = (DWORD)rate;
  CHAR rateText[RATE_TEXT_LENGTH];
  clearBytes(rateText, sizeof rateText);
  wsprintfA(rateText, "%d", (int)rate);
  if (kind == ESC_KIND_8888)
    storeRateKind1(device, rate, width, height, rateText);
  else
    storeRateKind2(device, rate, width, height, depth, rateText);
  return mapModeChangeResult(changeDisplayMode(device->DeviceName, &mode, CDS_UPDATEREGISTRY));
}

// Removes the geometry value of the mode and rate in effect and applies the
// rate again (0 on Windows 95 build 950). In fail-safe boot it clears the
// stored values instead and asks for a restart.
HalResult resetRefreshRate(const DeviceState* device, IViewport* viewport, IMonitorSettings* monitor) {
  int kind = EscapeKind(device);
  DWORD flags = PlatformFlags();
  if (flags & PF_SAFE_BOOT) return resetInFailSafeBoot(device);
  // The viewport gives width and height (falling back on the mode in effect
  // itself when the driver does not answer); the depth is not used.
  DWORD width = 0, height = 0;
  viewport->GetViewportSize(&width, &height);
  BYTE refresh = 0;
  if (!queryCurrentRefresh(device, &refresh)) return HAL_FAIL;
  CHAR path[REGISTRY_PATH_SIZE];
  CHAR name[REGISTRY_VALUE_NAME_SIZE];
  if (kind == ESC_KIND_8888) {
    formatDriverDefaultKey(path, device->DriverNode);
    formatGeometryValueName(name, width, height, refresh);
  } else if (kind == ESC_KIND_8889) {
    formatModeKeyDepth8(path, device->DriverNode, width, height);
    formatGeometryDepth8ValueName(name, refresh);
  } else {
    return HAL_FAIL;
  }
  deleteValueFromKey(path, name);
  return monitor->SetRefreshRate((flags & PF_BUILD_950) ? 0 : (LONG)refresh);
}
