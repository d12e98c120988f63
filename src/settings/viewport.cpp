// Placeholder for resolution list and viewport: answers failure with cleared outputs.
#include "com/display_hal.h"

HalResult STDMETHODCALLTYPE DisplayHal::EnumResolutions(DWORD* count, ResolutionRecord* records) {
  if (count) *count = 0;
  (void)records;
  return HAL_FAIL;
}

HalResult STDMETHODCALLTYPE DisplayHal::SetViewportSize(DWORD width, DWORD height) {
  (void)width;
  (void)height;
  return HAL_FAIL;
}

HalResult STDMETHODCALLTYPE DisplayHal::GetViewportSize(DWORD* width, DWORD* height) {
  if (width) *width = 0;
  if (height) *height = 0;
  return HAL_OK;
}

HalResult STDMETHODCALLTYPE DisplayHal::SetViewportOrigin(LONG first, LONG second) {
  (void)first;
  (void)second;
  return HAL_FAIL;
}

HalResult STDMETHODCALLTYPE DisplayHal::GetViewportOrigin(LONG* first, LONG* second) {
  if (first) *first = 0;
  if (second) *second = 0;
  return HAL_FAIL;
}
