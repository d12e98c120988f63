// A profile: every setting of one device as one JSON file, written by
// `profile save`, read by `profile apply`, `show` and `diff`.
//
//   {"kvctlProfile": 2,
//    "savedOn": {"device": "\\.\Display1", "driver": "...", "machine": "..."},
//    "mode": {"width", "height", "bitsPerPixel"}, "viewport": {"width", "height"},
//    "viewportOrigin": {"first", "second"},
//    "refresh": {"choice": 85 | "default" | "optimal", "inEffect": 85},
//    "adjustA": {"first", "second"}, "adjustB": {...}, "gamma": {"red", "green", "blue"}}
//
// A first-version file (refresh as one number or word, "device" at the top)
// is read as well.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "hal.h"

namespace kvctl {

struct RefreshSetting {
  long choice = 0;                // a rate, 0 (default) or -1 (optimal), as the user chose it
  std::optional<long> inEffect;   // the rate in effect when saved
  bool operator==(const RefreshSetting& o) const { return choice == o.choice && inEffect == o.inEffect; }
};

struct SavedOn {
  std::string device, driver, machine;
};

struct Profile {
  SavedOn savedOn;
  std::optional<Mode> mode;
  std::optional<std::pair<long, long>> viewport, origin, adjustA, adjustB;
  std::optional<RefreshSetting> refresh;
  std::optional<GammaRamp> gamma;
};

// Reads and checks a profile file; throws CommandError (kExitFile) naming
// the file and the setting that is wrong.
Profile readProfile(const std::string& path);
nlohmann::json profileJson(const Profile& profile);

// One setting of a profile as a person reads it.
struct ProfileSetting {
  const char* key;    // as in the file: "mode", "refresh", ...
  const char* label;  // "Mode", "Refresh rate", ...
  std::optional<std::string> text;  // none when the profile lacks it
};
// Every setting, in the order the file lists them.
std::vector<ProfileSetting> profileSettings(const Profile& profile);

}  // namespace kvctl
