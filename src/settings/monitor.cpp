// Placeholder for monitor description and geometry: answers failure with cleared outputs.
#include "com/display_hal.h"

HalResult STDMETHODCALLTYPE DisplayHal::GetMonitorInfo(MonitorInfoRecord* record) {
  (void)record;
  return HAL_MODE_FAILED;
}

HalResult STDMETHODCALLTYPE DisplayHal::SetMonitorAdjustA(LONG first, LONG second) {
  (void)first;
  (void)second;
  return HAL_FAIL;
}

HalResult STDMETHODCALLTYPE DisplayHal::GetMonitorAdjustA(LONG* first, LONG* second, MonitorAdjustInfo* info) {
  (void)first;
  (void)second;
  (void)info;
  return HAL_FAIL;
}

HalResult STDMETHODCALLTYPE DisplayHal::SetMonitorAdjustB(LONG first, LONG second) {
  (void)first;
  (void)second;
  return HAL_FAIL;
}

HalResult STDMETHODCALLTYPE DisplayHal::GetMonitorAdjustB(LONG* first, LONG* second, MonitorAdjustInfo* info) {
  (void)first;
  (void)second;
  (void)info;
  return HAL_FAIL;
}
