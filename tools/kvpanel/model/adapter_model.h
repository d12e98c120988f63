// The Adapter page: the devices the session listed (the choice of device is
// the session's) and the driver and file facts of the opened device.
#pragma once

#include "load_mark.h"
#include "names.h"
#include "session.h"

namespace kvpanel {

class AdapterModel {
 public:
  bool stale(const Session& session) const { return mark_.stale(session); }
  bool loadedFor(const Session& session) const { return mark_.sameDevice(session); }
  // Asks GetInfo for every fact when the driver answers; otherwise asks nothing.
  void load(Session& session);

  bool factsAvailable() const { return factsResult_ == HAL_OK; }
  // The text of kInfoFacts[index] ("" when not available).
  const char* fact(int index) const { return facts_[index]; }
  // Why the facts are missing, or, when they are shown, that some are unnamed.
  const char* factsNote() const;

 private:
  LoadMark mark_;
  DriverState state_;
  HalResult factsResult_;
  char facts_[kInfoFactCount][KVHAL_INFO_TEXT_SIZE];
};

}  // namespace kvpanel
