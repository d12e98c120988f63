// IDisplayModes. On Windows 95 every call addresses the single display.
// Otherwise the device is the object's DeviceName, except that an empty name
// or "Display" (any case) means the primary display, reached without a
// device name as the escape channel reaches it: the system knows no device
// of those names (modeQueriesAddressPrimary).
#include "settings/modes.h"

#include "base/bytes.h"
#include "system/display_names.h"
#include "system/mode_change.h"

namespace {

const DWORD MODE_FIELDS = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;  // 0x1C0000

}  // namespace

// The system's list in the system's order, duplicates kept; at most
// KVHAL_MAX_MODES records, the room the public header asks the caller for.
HalResult enumModes(const DeviceState* device, LONG* count, DisplayModeRecord* modes) {
  if (count == nullptr || modes == nullptr) return HAL_FAIL;
  *count = 0;
  clearBytes(&modes[0], sizeof modes[0]);
  DEVMODEA mode;
  prepareDevMode(&mode);  // not cleared again between calls
  LPCSTR systemName = systemDeviceName(device->DeviceName, modeQueriesAddressPrimary(device->DeviceName));
  DWORD listed = 0;
  while (listed < KVHAL_MAX_MODES && EnumDisplaySettingsA(systemName, listed, &mode)) {
    modes[listed].Width = mode.dmPelsWidth;
    modes[listed].Height = mode.dmPelsHeight;
    modes[listed].BitsPerPixel = mode.dmBitsPerPel;
    ++listed;
  }
  *count = (LONG)listed;
  return HAL_OK;
}

// Only width, height and depth are set: the system chooses the refresh rate.
HalResult setMode(const DeviceState* device, DWORD width, DWORD height, DWORD bitsPerPixel) {
  DEVMODEA mode;
  prepareDevMode(&mode);
  mode.dmFields = MODE_FIELDS;
  mode.dmPelsWidth = width;
  mode.dmPelsHeight = height;
  mode.dmBitsPerPel = bitsPerPixel;
  return mapModeChangeResult(changeDisplayMode(device->DeviceName, &mode, CDS_UPDATEREGISTRY));
}

// The outputs stay 0 when no device context can be made; the result is
// HAL_OK all the same.
HalResult getCurrentMode(const DeviceState* device, DWORD* width, DWORD* height, DWORD* bitsPerPixel) {
  if (width == nullptr || height == nullptr || bitsPerPixel == nullptr) return HAL_FAIL;
  *width = 0;
  *height = 0;
  *bitsPerPixel = 0;
  HDC dc = createDisplayContext(device->DeviceName, modeQueriesAddressPrimary(device->DeviceName));
  if (dc == nullptr) return HAL_OK;
  *width = (DWORD)GetDeviceCaps(dc, HORZRES);
  *height = (DWORD)GetDeviceCaps(dc, VERTRES);
  *bitsPerPixel = (DWORD)GetDeviceCaps(dc, BITSPIXEL);
  DeleteDC(dc);
  return HAL_OK;
}
