// The Monitor page: the monitor's description and largest resolution, and
// the two geometry pairs with the four values the driver returns beside
// each. Apply sets each pair that changed. The values are the library's
// 32-bit numbers: typed in whole or stepped by one, and never changed unless
// the user changed them.
#pragma once

#include "load_mark.h"
#include "outcome.h"
#include "session.h"

namespace kvpanel {

// The range of a geometry value: the library's signed 32-bit numbers.
constexpr LONG kAdjustMin = -2147483647 - 1;
constexpr LONG kAdjustMax = 2147483647;

struct AdjustPair {
  HalResult result;  // of the get method
  LONG values[2];    // as the driver reported them
  MonitorAdjustInfo info;
  LONG chosen[2];
  bool unreadable[2];  // the user's text there is not a number in range
};

// The names the page gives the pairs and their values.
extern const char* const kPairNames[2];
extern const char* const kValueNames[2];

class MonitorModel {
 public:
  bool stale(const Session& session) const { return mark_.stale(session); }
  bool loadedFor(const Session& session) const { return mark_.sameDevice(session); }
  // GetMonitorInfo, GetMonitorAdjustA and GetMonitorAdjustB.
  void load(Session& session);

  HalResult infoResult() const { return infoResult_; }
  const MonitorInfoRecord& info() const { return info_; }
  // "Reference Monitor 17", or why there is no description.
  const char* description() const;
  // pair 0 is A, 1 is B.
  const AdjustPair& pair(int pair) const { return pairs_[pair]; }
  bool canAdjust(int pair) const { return pairs_[pair].result == HAL_OK; }
  const char* note() const;
  // The driver's four values beside a pair, "1, 3, 2, 4", or why there are none.
  void writeReported(int pair, TextWriter& out) const;

  // Sets one value of a pair (0 first, 1 second).
  void setValue(int pair, int which, LONG value);
  // The user's text for one value: a whole number in range sets it; anything
  // else leaves the value as it was and is refused by Apply. False for such text.
  bool enterText(int pair, int which, const char* text);
  // One step up (+1) or down (-1) from the value shown, stopping at the ends
  // of the range; a value whose text is unreadable does not move.
  void step(int pair, int which, int delta);
  bool unreadable(int pair, int which) const { return pairs_[pair].unreadable[which]; }
  // "Pair A, value 2 is not a whole number from -2147483648 to 2147483647."; "" when all are readable.
  void writeUnreadable(TextWriter& out) const;
  bool pairChanged(int pair) const;
  bool changed() const;
  // SetMonitorAdjustA and then SetMonitorAdjustB, each only when it changed;
  // nothing when a value is unreadable.
  Outcome apply(Session& session);

 private:
  LoadMark mark_;
  DriverState state_;
  HalResult infoResult_;
  MonitorInfoRecord info_;
  AdjustPair pairs_[2];
};

}  // namespace kvpanel
