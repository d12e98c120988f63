// What the fuzz targets share: reading the fuzzer's bytes as decisions, and
// the checks every session ends with. A broken contract aborts, which
// libFuzzer reports as a finding with the input that caused it.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/handles.h"
#include "support/machines.h"
#include "support/methods.h"

namespace fuzz {

// The fuzzer's input, consumed front to back. Once it runs out every read
// answers 0 (and empty texts), so a short input is still a whole session.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool empty() const { return position_ >= size_; }

  uint8_t u8() { return empty() ? 0 : data_[position_++]; }
  uint16_t u16() { return (uint16_t)(u8() | (u8() << 8)); }
  uint32_t u32() { return (uint32_t)u16() | ((uint32_t)u16() << 16); }

  // Up to `count` bytes (fewer when the input runs out).
  std::vector<uint8_t> bytes(size_t count) {
    size_t taken = take(count);
    return std::vector<uint8_t>(data_ + position_ - taken, data_ + position_);
  }
  // A length (one byte, or two when `longer`), then that many bytes.
  std::vector<uint8_t> block(bool longer = false) { return bytes(longer ? u16() % 2048 : u8()); }
  std::string text() {
    size_t taken = take(u8());
    return std::string(reinterpret_cast<const char*>(data_) + position_ - taken, taken);
  }
  // One of `count` choices.
  size_t choose(size_t count) { return count == 0 ? 0 : u8() % count; }

 private:
  // Moves past up to `count` bytes; how many there were.
  size_t take(size_t count) {
    size_t taken = empty() ? 0 : std::min(count, size_ - position_);
    position_ += taken;
    return taken;
  }

  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

// `context` and `detail` name the call in the report (`detail` may be null).
inline void require(const std::string& broken, const char* context, const char* detail = nullptr) {
  if (broken.empty()) return;
  fprintf(stderr, "\n*** contract broken (%s%s): %s\n", context, detail ? detail : "", broken.c_str());
  abort();
}

// Calls a method and checks its result, its outputs and the handles held.
inline HalResult call(DisplayHal* hal, const support::Method& m, const support::Arguments& arguments = {}) {
  HalResult result = HAL_OK;
  require(support::callAndJudge(hal, m, arguments, &result), m.name);
  require(support::unexpectedHandles(1, support::heldMaps(hal)), "after ", m.name);
  return result;
}

inline HalResult call(DisplayHal* hal, const char* name, const support::Arguments& arguments = {}) {
  return fuzz::call(hal, support::method(name), arguments);
}

// A machine of the given kind as freshly built, copied from one built once:
// the input may change it before beginSession() makes the object.
inline emu::Machine& freshMachine(support::MachineKind kind) {
  support::resetProcessState();
  emu::Machine& m = support::installFreshMachine(kind);
  // The checks read results, outputs and handles, never the trace: keeping
  // it would cost most of the run in allocations.
  m.setRecording(false);
  return m;
}

// A fresh object on the current machine.
inline DisplayHal* beginSession() {
  DisplayHal* hal = support::createObject();
  if (hal == nullptr) require("no object", "begin");
  return hal;
}

// Close, then Release: nothing may stay behind.
inline void endSession(DisplayHal* hal) {
  call(hal, "Close");
  require(support::unexpectedHandles(1, 0), "after Close");
  if (hal->asDevices()->Release() != 0) require("Release did not destroy the object", "end");
  if (g_liveObjectCount != 0 || DllCanUnloadNow() != S_OK) require("live objects remain", "end");
  require(support::unexpectedHandles(0, 0), "after Release");
  // The machine goes with its session, so that a run ends with as many frees
  // as allocations: otherwise libFuzzer looks for a leak after every input.
  emu::dropMachine();
}

// Every getter and setter of the table after Open, with `arguments`, and
// GetInfo for every information number around 1..18.
inline void everyMethod(DisplayHal* hal, const support::Arguments& arguments) {
  for (const support::Method& m : support::methods()) {
    if (!strcmp(m.name, "EnumDevices") || !strcmp(m.name, "Open") || !strcmp(m.name, "Close")) continue;
    if (!strcmp(m.name, "GetInfo")) {
      support::Arguments a = arguments;
      for (LONG number = 0; number <= 19; ++number) {
        a.infoNumber = number;
        fuzz::call(hal, m, a);
      }
      continue;
    }
    fuzz::call(hal, m, arguments);
  }
}

}  // namespace fuzz
