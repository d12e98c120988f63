// The keep-or-restore countdown: the previous settings come back when it
// runs out, unless the user keeps the new ones first.
#pragma once

#include "text.h"

namespace kvpanel {

constexpr int kKeepSeconds = 15;

class Countdown {
 public:
  void start(int seconds = kKeepSeconds) { left_ = seconds; }
  // One second passed; true when the time is up.
  bool tick() {
    if (left_ > 0) --left_;
    return left_ == 0;
  }
  int secondsLeft() const { return left_; }
  // "Restoring the previous settings in 15 seconds."
  void write(char* out, int size) const {
    TextWriter words(out, size);
    words.add("Restoring the previous settings in ").number(left_).add(left_ == 1 ? " second." : " seconds.");
  }

 private:
  int left_;
};

}  // namespace kvpanel
