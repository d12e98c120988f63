// When a page last asked the library: it asks again only when first shown
// or after the panel made a change (Session::changeCount moved on).
#pragma once

#include "session.h"

namespace kvpanel {

class LoadMark {
 public:
  bool stale(const Session& session) const { return !loaded_ || at_ != session.changeCount(); }
  void loaded(const Session& session) {
    loaded_ = true;
    at_ = session.changeCount();
  }

 private:
  bool loaded_;
  unsigned at_;
};

}  // namespace kvpanel
