// IDisplayModes: the system's mode list, mode changes and the mode in
// effect, through the system's display-settings functions only.
//
// On Windows 95 every call addresses the single display. Otherwise the
// device is the object's DeviceName, except that an empty name or "Display"
// (any case) means the primary display, reached without a device name as
// the escape channel reaches it: the system knows no device of those names.
#include "com/display_hal.h"
#include "base/bytes.h"
#include "system/display_names.h"
#include "system/mode_change.h"

namespace {

const DWORD MODE_FIELDS = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;  // 0x1C0000

}  // namespace

// The system's list in the system's order, duplicates kept; at most
// KVHAL_MAX_MODES records, the room the public header asks the caller for.
HalResult STDMETHODCALLTYPE DisplayHal::EnumModes(LONG* count, DisplayModeRecord* modes) {
  if (count == nullptr || modes == nullptr) return HAL_FAIL;
  *count = 0;
  clearBytes(&modes[0], sizeof modes[0]);
  DEVMODEA mode;
  prepareDevMode(&mode);  // not cleared again between calls
  LPCSTR device = systemDeviceName(DeviceName, modeQueriesAddressPrimary(DeviceName));
  DWORD listed = 0;
  while (listed < KVHAL_MAX_MODES && EnumDisplaySettingsA(device, listed, &mode)) {
    modes[listed].Width = mode.dmPelsWidth;
    modes[listed].Height = mode.dmPelsHeight;
    modes[listed].BitsPerPixel = mode.dmBitsPerPel;
    ++listed;
  }
  *count = (LONG)listed;
  return HAL_OK;
}

// Only width, height and depth are set: the system chooses the refresh rate.
HalResult STDMETHODCALLTYPE DisplayHal::SetMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
  DEVMODEA mode;
  prepareDevMode(&mode);
  mode.dmFields = MODE_FIELDS;
  mode.dmPelsWidth = width;
  mode.dmPelsHeight = height;
  mode.dmBitsPerPel = bitsPerPixel;
  return MapModeChangeResult(ChangeDisplayMode(DeviceName, &mode, CDS_UPDATEREGISTRY));
}

// The outputs stay 0 when no device context can be made; the result is
// HAL_OK all the same.
HalResult STDMETHODCALLTYPE DisplayHal::GetCurrentMode(DWORD* width, DWORD* height, DWORD* bitsPerPixel) {
  if (width == nullptr || height == nullptr || bitsPerPixel == nullptr) return HAL_FAIL;
  *width = 0;
  *height = 0;
  *bitsPerPixel = 0;
  HDC dc = createDisplayContext(DeviceName, modeQueriesAddressPrimary(DeviceName));
  if (dc == nullptr) return HAL_OK;
  *width = (DWORD)GetDeviceCaps(dc, HORZRES);
  *height = (DWORD)GetDeviceCaps(dc, VERTRES);
  *bitsPerPixel = (DWORD)GetDeviceCaps(dc, BITSPIXEL);
  DeleteDC(dc);
  return HAL_OK;
}
