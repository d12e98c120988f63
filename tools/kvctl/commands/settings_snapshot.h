// The settings of the open device that a change may touch, read before it
// and put back when a --confirm question is not answered with a yes.
#pragma once

#include <optional>
#include <utility>

#include "hal.h"
#include "session.h"

namespace kvctl {

struct SettingsSnapshot {
  Mode mode;
  DWORD width = 0, height = 0;
  std::optional<std::pair<LONG, LONG>> origin, adjustA, adjustB;
  std::optional<LONG> refresh;  // the stored choice
  std::optional<GammaRamp> gamma;
};

SettingsSnapshot takeSnapshot(Session& s);
// In the order the settings depend on one another: the mode (it resets the
// viewport), the viewport, the rate of that mode, the geometry, the ramp.
// The first failure, or HAL_OK.
HalResult restoreSnapshot(Session& s, const SettingsSnapshot& snapshot);

}  // namespace kvctl
