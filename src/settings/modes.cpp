// Placeholder for display modes: answers failure with cleared outputs.
#include "com/display_hal.h"

HalResult STDMETHODCALLTYPE DisplayHal::EnumModes(LONG* count, DisplayModeRecord* modes) {
  if (count) *count = 0;
  (void)modes;
  return HAL_OK;
}

HalResult STDMETHODCALLTYPE DisplayHal::SetMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
  (void)width;
  (void)height;
  (void)bitsPerPixel;
  return HAL_MODE_FAILED;
}

HalResult STDMETHODCALLTYPE DisplayHal::GetCurrentMode(DWORD* width, DWORD* height, DWORD* bitsPerPixel) {
  if (width) *width = 0;
  if (height) *height = 0;
  if (bitsPerPixel) *bitsPerPixel = 0;
  return HAL_OK;
}
