// The offered refresh rates.
#include "refresh_rates.h"

namespace client {
namespace {

// Inserts a rate above 0 in ascending order unless it is there already.
void offer(OfferedRates& offered, LONG rate) {
  // A full array drops the rate, which keeps the write below inside hertz.
  if (rate <= 0 || isOffered(offered, rate) || offered.count == KVHAL_MAX_REFRESH_RATES + 1) return;
  int at = offered.count++;
  // Larger rates shift up one place: with 60 and 85 held, 75 moves 85 to index 2 and lands at
  // index 1.
  while (at > 0 && rate < offered.hertz[at - 1]) {
    offered.hertz[at] = offered.hertz[at - 1];
    --at;
  }
  offered.hertz[at] = rate;
}

}  // namespace

OfferedRates offeredRates(const LONG* list, DWORD count, LONG storedChoice) {
  OfferedRates offered;
  offered.count = 0;
  if (count > KVHAL_MAX_REFRESH_RATES) count = KVHAL_MAX_REFRESH_RATES;
  for (DWORD i = 2; i < count; ++i) offer(offered, list[i]);
  // A stored 0 or -1 falls out in offer, which takes rates above 0 only, and a listed one is not
  // doubled.
  offer(offered, storedChoice);
  return offered;
}

bool isOffered(const OfferedRates& offered, LONG rate) {
  for (int i = 0; i < offered.count; ++i)
    if (offered.hertz[i] == rate) return true;
  return false;
}

bool refusedByWindows(HalResult result) { return result == HAL_MODE_FAILED || result == HAL_BAD_FLAGS; }

}  // namespace client
