// Placeholder for refresh rates: answers failure with cleared outputs.
#include "com/display_hal.h"

HalResult STDMETHODCALLTYPE DisplayHal::EnumRefreshRates(DWORD* count, LONG* rates) {
  if (count) *count = 0;
  (void)rates;
  return HAL_FAIL;
}

HalResult STDMETHODCALLTYPE DisplayHal::GetRefreshRate(LONG* storedChoice, LONG* rateInEffect) {
  if (storedChoice) *storedChoice = 0;
  if (rateInEffect) *rateInEffect = 0;
  return HAL_FAIL;
}

HalResult STDMETHODCALLTYPE DisplayHal::SetRefreshRate(LONG rate) {
  (void)rate;
  return HAL_FAIL;
}

HalResult STDMETHODCALLTYPE DisplayHal::ResetRefreshRate() {
  return HAL_FAIL;
}
