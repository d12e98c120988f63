// The system-call budget of every interface method: on the default emulated
// machine, in the states that matter, what a method asks of the system
// (counted per emulated function from the trace) against what its behaviour
// requires. The required calls are composed from the steps each method must
// take (an escape is a device context, the escape and its deletion; reading
// the mode in effect is PlatformFlags and a device context with three
// GetDeviceCaps; ...), so a reader checks each row against the method's
// algorithm, not against a number.
//
// One table serves three programs: the budget test asserts measured ==
// required for every row; tools/bench/syscall_table prints the rows for
// scripts/syscall-table.py (docs/syscalls.md); the benchmark
// (tools/bench/bench.cpp) times the same calls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "com/display_hal.h"
#include "support/calls.h"

namespace budget {

enum class State {
  Closed,    // a new object, nothing open (the shim already initialised)
  Kind1,     // Open("\\.\Display2"): escape 8888, node Display\0001, 800x600x16 at 60 Hz
  Kind2,     // Open("\\.\Display1"): escape 8889, node Display\0000, 1024x768x16 at 75 Hz
  FailSafe,  // fail-safe boot, Open("\\.\Display1") answered HAL_SAFE_MODE from the product key
};

const char* stateLabel(State state);

struct Scenario {
  std::string method;     // interface method (or module step)
  std::string arguments;  // what the call passes, for the reader
  State state;
  std::function<HalResult(DisplayHal*)> call;
  HalResult expected;     // the result the call must give in this state
  Calls required;
  std::string derivation;  // the steps `required` is made of
  bool releasesObject = false;  // the call itself gives up the last reference
};

// Every row, in the order of docs/syscalls.md.
const std::vector<Scenario>& scenarios();

// "Method(arguments) [state]".
std::string scenarioLabel(const Scenario& s);

// Objects a call made that the runner releases once the calls are counted.
std::vector<IUnknown*>& releaseAfterCounting();

// Brings a new object into the state; false when the state cannot be reached.
bool enterState(DisplayHal* hal, State state);

// A fresh process on a fresh machine in the scenario's state, the trace
// cleared: the next call is the one measured. Returns the object (null when
// the state could not be reached); the caller releases it.
DisplayHal* prepare(const Scenario& s);

struct Measurement {
  bool prepared = false;
  HalResult result = HAL_FAIL;
  Calls calls;
  std::vector<std::string> actions;  // the trace, one action per call
};

// Prepares, makes the call, counts its calls and releases the object.
Measurement measure(const Scenario& s);

}  // namespace budget
