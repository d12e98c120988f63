// Placeholder for EnumDevices, Open and Close: answers failure with cleared outputs.
#include "com/display_hal.h"

HalResult STDMETHODCALLTYPE DisplayHal::EnumDevices(LONG* count, DisplayDeviceRecord* records) {
  if (count) *count = 0;
  (void)records;
  return HAL_OK;
}

HalResult STDMETHODCALLTYPE DisplayHal::Open(const CHAR* name) {
  (void)name;
  return HAL_FAIL;
}

HalResult STDMETHODCALLTYPE DisplayHal::Close() {
  opened = 0;
  escapeNumber = 0;
  DeviceName[0] = 0;
  releaseCapabilityMap();
  return HAL_OK;
}
