/*
 * Pairs the library's mode list with the refresh rates in the system's own list, then folds
 * repeated modes into one entry. The two functions are joined by position alone: rate i belongs to
 * mode i, so both must be given the same list in the same order.
 */
#include "mode_rates.h"

#include <string.h>
#include <strings.h>

#include <algorithm>

namespace kvctl {

namespace {

// The system knows the primary display as no name when the library calls
// it "Display" (Windows 95's one display, or a system that lists none).
const char* systemName(const std::string& device) {
  return device.empty() || strcasecmp(device.c_str(), "Display") == 0 ? nullptr : device.c_str();
}

}  // namespace

std::vector<DWORD> systemModeRates(Backend& backend, const std::string& device, const std::vector<Mode>& modes) {
  std::vector<DWORD> rates;
  for (DWORD i = 0; i < modes.size(); ++i) {
    DEVMODEA mode;
    memset(&mode, 0, sizeof mode);
    mode.dmSize = sizeof mode;
    if (!backend.listedMode(systemName(device), i, &mode)) return {};
    Mode listed{mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel};
    // One mismatch drops the rates gathered so far as well, since a list shifted by one entry
    // would put rates on the wrong modes.
    if (!(listed == modes[i])) return {};
    rates.push_back(mode.dmDisplayFrequency);
  }
  return rates;
}

std::vector<ModeWithRates> modesWithRates(const std::vector<Mode>& modes, const std::vector<DWORD>& rates) {
  std::vector<ModeWithRates> result;
  for (size_t i = 0; i < modes.size(); ++i) {
    auto same = [&](const ModeWithRates& m) { return m.mode == modes[i]; };
    auto it = std::find_if(result.begin(), result.end(), same);
    if (it == result.end()) it = result.insert(result.end(), {modes[i], {}});
    // An empty rate list, as after a mismatch, still yields every mode, only without rates. One
    // mode listed at 75, 60 and 75 ends as a single entry with 60, 75.
    if (i < rates.size() && std::find(it->rates.begin(), it->rates.end(), (long)rates[i]) == it->rates.end()) {
      it->rates.push_back(static_cast<long>(rates[i]));
    }
  }
  for (ModeWithRates& m : result) std::sort(m.rates.begin(), m.rates.end());
  return result;
}

}  // namespace kvctl
