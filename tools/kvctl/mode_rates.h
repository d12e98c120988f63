// The refresh rate of each entry of the system's mode list. The library's
// EnumModes lists a mode once per rate but leaves the rate out; the system's
// own list, asked in the same order, has it.
#pragma once

#include <string>
#include <vector>

#include "backend.h"
#include "hal.h"

namespace kvctl {

// One rate per entry of `modes` (the library's list for `device`), or an
// empty list when the system's list does not match it entry for entry.
std::vector<DWORD> systemModeRates(Backend& backend, const std::string& device, const std::vector<Mode>& modes);

// A mode with the rates the system lists it at, ascending.
struct ModeWithRates {
  Mode mode;
  std::vector<long> rates;
};

// The library's list with each mode once, in the order first listed.
std::vector<ModeWithRates> modesWithRates(const std::vector<Mode>& modes, const std::vector<DWORD>& rates);

}  // namespace kvctl
