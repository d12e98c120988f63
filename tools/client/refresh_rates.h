// What a display-settings client offers as refresh rates for the mode in
// effect, and how it sets one: the one policy of kvctl, kvctl.exe and the
// panel. Builds without a C++ runtime.
#pragma once

#include "kvhal.h"

namespace client {

// The rates in hertz a client offers besides the adapter default (0) and
// optimal (-1): each rate of an EnumRefreshRates list above 0, once, slowest
// first, and the stored choice when it is a rate the list lacks. Entries 0
// and 1 of the list are the two special values; a 0 further on comes from an
// empty item of a stored list ("60,,85") and is no rate. The stored choice is
// offered because Windows once accepted it and because it is what a refused
// change puts back.
struct OfferedRates {
  LONG hertz[KVHAL_MAX_REFRESH_RATES + 1];
  int count;
};

// `count` entries of `list` are read (at most KVHAL_MAX_REFRESH_RATES);
// `storedChoice` 0 when it is not known.
OfferedRates offeredRates(const LONG* list, DWORD count, LONG storedChoice);
bool isOffered(const OfferedRates& offered, LONG rate);

// SetRefreshRate stores the choice before it asks Windows for the mode
// change. When Windows refuses the change (HAL_MODE_FAILED, HAL_BAD_FLAGS),
// the previous choice is set again, so that what is stored and what is in
// effect agree.
bool refusedByWindows(HalResult result);

struct RateChange {
  HalResult result;         // of SetRefreshRate with the new rate
  bool restored;            // the previous choice was set again
  HalResult restoreResult;  // of that call (HAL_OK when there was none)
};

// Sets `rate` through `setRate` (a HalResult(LONG) callable: the client's
// own call of SetRefreshRate) and puts `*previous` back when Windows refuses;
// `previous` null when the previous choice is not known.
template <typename SetRate>
RateChange changeRefreshRate(SetRate setRate, LONG rate, const LONG* previous) {
  RateChange change = {setRate(rate), false, HAL_OK};
  if (!refusedByWindows(change.result) || previous == nullptr) return change;
  change.restored = true;
  change.restoreResult = setRate(*previous);
  return change;
}

}  // namespace client
