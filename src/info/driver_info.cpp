// Placeholder for GetInfo: answers failure with cleared outputs.
#include "com/display_hal.h"

HalResult STDMETHODCALLTYPE DisplayHal::GetInfo(LONG number, CHAR* text) {
  (void)number;
  if (text) text[0] = 0;
  return HAL_FAIL;
}
