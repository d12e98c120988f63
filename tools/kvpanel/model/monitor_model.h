// The Monitor page: the monitor's description and largest resolution, and
// the two geometry pairs with the four values the driver returns beside
// each. Apply sets each pair that changed.
#pragma once

#include "load_mark.h"
#include "outcome.h"
#include "session.h"

namespace kvpanel {

// The range the spin controls offer for a geometry value.
constexpr LONG kAdjustMin = -32767;
constexpr LONG kAdjustMax = 32767;

struct AdjustPair {
  HalResult result;  // of the get method
  LONG values[2];    // as the driver reported them
  MonitorAdjustInfo info;
  LONG chosen[2];
};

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

  // Sets one value of a pair (0 first, 1 second), kept within the spin range.
  void setValue(int pair, int which, LONG value);
  bool pairChanged(int pair) const;
  bool changed() const { return pairChanged(0) || pairChanged(1); }
  // SetMonitorAdjustA and then SetMonitorAdjustB, each only when it changed.
  Outcome apply(Session& session);

 private:
  LoadMark mark_;
  DriverState state_;
  HalResult infoResult_;
  MonitorInfoRecord info_;
  AdjustPair pairs_[2];
};

}  // namespace kvpanel
