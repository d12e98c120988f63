// A profile: every setting of one device as one JSON file, written by
// `profile save` and checked in full before `profile apply` changes anything.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "hal.h"

namespace kvctl {

struct Profile {
  std::optional<Mode> mode;
  std::optional<std::pair<long, long>> viewport, origin, adjustA, adjustB;
  std::optional<long> refresh;
  std::optional<GammaRamp> gamma;
};

// Reads and checks a profile file; throws CommandError (kExitFile) naming
// the file or the setting that is wrong.
Profile readProfile(const std::string& path);

}  // namespace kvctl
