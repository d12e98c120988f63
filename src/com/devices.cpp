// Listing, opening and closing display devices (IDisplayDevices::EnumDevices,
// IDisplayDevice::Open and Close).
//
// Open finds the escape number the driver answers, fetches its capability
// map and registry node, and for the primary display records that node and
// the refresh rate in effect under the product key. An Open that fails in a
// normal boot leaves no driver behind (escape number 0, no capability map),
// so no later method can reach one driver while storing under another's node.
#include "base/bytes.h"
#include "base/text.h"
#include "com/display_hal.h"
#include "driver/connection.h"
#include "driver/escape_channel.h"
#include "settings/locations.h"
#include "settings/registry_key.h"
#include "system/display_names.h"
#include "system/multi_monitor_shim.h"
#include "system/platform_flags.h"

namespace {

// Data lengths of the values recorded for the primary display.
const DWORD LAST_DISPLAY_NODE_SIZE = 255;
const DWORD LAST_REFRESH_RATE_SIZE = 32;

// The first four fields of DISPLAY_DEVICEA: the 168-byte form, all that
// Windows 98 knows.
struct DisplayDevice168 {
  DWORD cb;
  CHAR DeviceName[32];
  CHAR DeviceString[128];
  DWORD StateFlags;
};
static_assert(sizeof(DisplayDevice168) == 168, "DisplayDevice168 size");
static_assert(offsetof(DisplayDevice168, DeviceName) == 4, "DeviceName");
static_assert(offsetof(DisplayDevice168, DeviceString) == 36, "DeviceString");
static_assert(offsetof(DisplayDevice168, StateFlags) == 164, "StateFlags");

// The driver's registry node, by information number 18. GetInfo writes up
// to KVHAL_INFO_TEXT_SIZE bytes; a node the driver can report (at most 256
// characters) fits DriverNode whole.
void readDriverNode(DisplayHal* hal) {
  CHAR node[KVHAL_INFO_TEXT_SIZE];
  hal->asDriverInfo()->GetInfo(KVHAL_INFO_REGISTRY_NODE, node);
  copyText(hal->DriverNode, DRIVER_NODE_SIZE, node);
}

// Records "LastDisplayNode" and "LastRefreshRate" under the product key,
// each from a zero-filled buffer of its fixed data length.
void recordPrimaryDisplay(DisplayHal* hal) {
  RegistryKey key(HKEY_LOCAL_MACHINE);
  if (!key.CreateKey(PRODUCT_KEY)) return;
  LONG storedChoice = 0;
  LONG rateInEffect = 0;
  hal->asMonitor()->GetRefreshRate(&storedChoice, &rateInEffect);
  CHAR rate[LAST_REFRESH_RATE_SIZE];
  clearBytes(rate, sizeof rate);
  wsprintfA(rate, "%d", (int)rateInEffect);
  CHAR node[LAST_DISPLAY_NODE_SIZE];
  clearBytes(node, sizeof node);
  copyBytes(node, hal->DriverNode, textLength(hal->DriverNode, sizeof node));
  key.WriteText(VALUE_LAST_DISPLAY_NODE, node, sizeof node);
  key.WriteText(VALUE_LAST_REFRESH_RATE, rate, sizeof rate);
  key.CloseKey();
}

// Fail-safe boot: the driver is not asked; the node recorded in the last
// normal boot stands in. The object counts as open either way.
HalResult openFailSafe(DisplayHal* hal) {
  RegistryKey key(HKEY_LOCAL_MACHINE);
  if (key.OpenKey(PRODUCT_KEY)) {
    key.ReadText(VALUE_LAST_DISPLAY_NODE, hal->DriverNode, LAST_DISPLAY_NODE_SIZE, "");
    key.CloseKey();
  }
  hal->opened = 1;
  return hal->DriverNode[0] != 0 ? HAL_SAFE_MODE : HAL_FAIL;
}

// Opens the device briefly to learn its driver's escape kind; 0 when Open
// does not succeed (and then the object is not closed).
LONG learnEscapeKind(DisplayHal* hal, const CHAR* name) {
  if (hal->asDevice()->Open(name) != HAL_OK) return ESC_KIND_NONE;
  LONG kind = EscapeKind(hal);
  hal->asDevice()->Close();
  return kind;
}

// Windows 95: the one display, described by its driver.
void listSingleDisplay(DisplayHal* hal, DisplayDeviceRecord* record) {
  copyText(record->Name, sizeof record->Name, DISPLAY_DRIVER_NAME);
  if (hal->asDevice()->Open(DISPLAY_DRIVER_NAME) == HAL_OK) {
    hal->asDriverInfo()->GetInfo(KVHAL_INFO_DESCRIPTION, record->Description);
    record->EscapeKind = EscapeKind(hal);
    hal->asDevice()->Close();
  }
  record->AttachedToDesktop = 1;
  record->PrimaryDevice = 1;
}

void fillDeviceRecord(DisplayHal* hal, DisplayDeviceRecord* record, const DisplayDevice168& device) {
  copyTextField(record->Name, sizeof record->Name, device.DeviceName, sizeof device.DeviceName);
  copyTextField(record->Description, sizeof record->Description, device.DeviceString,
                sizeof device.DeviceString);
  record->EscapeKind = learnEscapeKind(hal, record->Name);
  record->AttachedToDesktop = (device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) ? 1 : 0;
  record->PrimaryDevice = (device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) ? 1 : 0;
}

// Every device the system lists, up to the caller's capacity of
// KVHAL_MAX_DEVICES records. Returns the number of records filled.
LONG listDisplayDevices(DisplayHal* hal, DisplayDeviceRecord* records) {
  DisplayDevice168 device;
  clearBytes(&device, sizeof device);
  device.cb = sizeof device;
  DWORD listed = 0;
  while (listed < KVHAL_MAX_DEVICES &&
         shimEnumDisplayDevices(nullptr, listed, (PDISPLAY_DEVICEA)&device, 0)) {
    fillDeviceRecord(hal, &records[listed], device);
    ++listed;
  }
  return (LONG)listed;
}

}  // namespace

HalResult STDMETHODCALLTYPE DisplayHal::EnumDevices(LONG* count, DisplayDeviceRecord* records) {
  if (count == nullptr || records == nullptr) return HAL_FAIL;
  *count = 0;
  clearBytes(&records[0], sizeof records[0]);
  if (PlatformFlags() & PF_WIN95) {
    listSingleDisplay(this, &records[0]);
    *count = 1;
    return HAL_OK;
  }
  *count = listDisplayDevices(this, records);
  return HAL_OK;
}

HalResult STDMETHODCALLTYPE DisplayHal::Open(const CHAR* name) {
  const CHAR* deviceName = name != nullptr ? name : DISPLAY_DRIVER_NAME;
  // A name DeviceName cannot hold whole is refused before anything changes.
  if (textLength(deviceName, DEVICE_NAME_SIZE) >= DEVICE_NAME_SIZE) return HAL_FAIL;
  if (opened) Close();
  if (PlatformFlags() & PF_SAFE_BOOT) return openFailSafe(this);
  copyText(DeviceName, DEVICE_NAME_SIZE, deviceName);
  if (!connectDriver(this)) {
    dropDriver(this);
    return HAL_FAIL;
  }
  readDriverNode(this);
  if (recordsAsPrimaryDisplay(deviceName)) recordPrimaryDisplay(this);
  opened = 1;
  return HAL_OK;
}

HalResult STDMETHODCALLTYPE DisplayHal::Close() {
  clearBytes(DeviceName, DEVICE_NAME_SIZE);
  opened = 0;
  escapeNumber = 0;
  releaseCapabilityMap();
  return HAL_OK;
}
