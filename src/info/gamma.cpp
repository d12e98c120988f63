// Placeholder for the gamma ramp: answers failure with cleared outputs.
#include "com/display_hal.h"

HalResult STDMETHODCALLTYPE DisplayHal::IsGammaSupported() {
  return HAL_FAIL;
}

HalResult STDMETHODCALLTYPE DisplayHal::SetGammaRamp(const BYTE* first, const BYTE* second, const BYTE* third) {
  (void)first;
  (void)second;
  (void)third;
  return HAL_FAIL;
}

HalResult STDMETHODCALLTYPE DisplayHal::GetGammaRamp(BYTE* first, BYTE* second, BYTE* third) {
  (void)first;
  (void)second;
  (void)third;
  return HAL_FAIL;
}

HalResult STDMETHODCALLTYPE DisplayHal::ResetGammaRamp() {
  return HAL_FAIL;
}
