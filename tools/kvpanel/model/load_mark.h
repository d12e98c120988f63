// When a page last asked the library: it asks again only when first shown
// or after the panel made a change (Session::changeCount moved on). A page
// loaded for another device than the one now chosen has nothing to apply.
#pragma once

#include "session.h"

namespace kvpanel {

class LoadMark {
 public:
  bool stale(const Session& session) const { return !loaded_ || at_ != session.changeCount(); }
  bool sameDevice(const Session& session) const { return loaded_ && device_ == session.chosenDevice(); }
  void loaded(const Session& session) {
    loaded_ = true;
    at_ = session.changeCount();
    device_ = session.chosenDevice();
  }

 private:
  bool loaded_;
  unsigned at_;
  LONG device_;
};

}  // namespace kvpanel
