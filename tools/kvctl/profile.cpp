#include "profile.h"

#include <fstream>

#include "arguments.h"
#include "failures.h"
#include "gamma_file.h"

namespace kvctl {

using nlohmann::json;

namespace {

long profileNumber(const json& value, const std::string& what, long minimum, long maximum) {
  if (!value.is_number_integer() || value.get<long>() < minimum || value.get<long>() > maximum) {
    throw CommandError(kExitFile, "the profile's " + what + " must be a whole number from " + std::to_string(minimum) +
                                      " to " + std::to_string(maximum));
  }
  return value.get<long>();
}

std::pair<long, long> profilePair(const json& value, const char* a, const char* b, const std::string& what,
                                  long minimum, long maximum) {
  if (!value.is_object() || !value.contains(a) || !value.contains(b)) {
    throw CommandError(kExitFile, "the profile's " + what + " needs \"" + a + "\" and \"" + b + "\"");
  }
  return {profileNumber(value[a], what + " " + a, minimum, maximum),
          profileNumber(value[b], what + " " + b, minimum, maximum)};
}

}  // namespace

Profile readProfile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw CommandError(kExitFile, "cannot read the profile " + path);
  json p = json::parse(file, nullptr, false);
  if (p.is_discarded() || !p.is_object() || !p.contains("kvctlProfile")) {
    throw CommandError(kExitFile, path + " is not a kvctl profile (write one with 'kvctl profile save FILE')");
  }
  Profile profile;
  if (p.contains("mode")) {
    const json& m = p["mode"];
    auto size = profilePair(m, "width", "height", "mode", 1, kMaxPixels);
    long bits = profileNumber(m.value("bitsPerPixel", json()), "mode bitsPerPixel", 1, 32);
    profile.mode = Mode{static_cast<DWORD>(size.first), static_cast<DWORD>(size.second), static_cast<DWORD>(bits)};
  }
  if (p.contains("viewport")) profile.viewport = profilePair(p["viewport"], "width", "height", "viewport", 1, kMaxPixels);
  if (p.contains("viewportOrigin")) {
    profile.origin = profilePair(p["viewportOrigin"], "first", "second", "viewport origin", -kMaxPixels, kMaxPixels);
  }
  if (p.contains("refresh")) {
    const json& r = p["refresh"];
    if (r == "default") profile.refresh = 0;
    else if (r == "optimal") profile.refresh = -1;
    else profile.refresh = profileNumber(r, "refresh", 1, kMaxRefresh);
  }
  if (p.contains("adjustA")) profile.adjustA = profilePair(p["adjustA"], "first", "second", "adjustA", kInt32Min, kInt32Max);
  if (p.contains("adjustB")) profile.adjustB = profilePair(p["adjustB"], "first", "second", "adjustB", kInt32Min, kInt32Max);
  if (p.contains("gamma")) {
    GammaRamp ramp;
    std::string error;
    if (!rampFromJson(p["gamma"], ramp, &error)) throw CommandError(kExitFile, "the profile's gamma: " + error);
    profile.gamma = ramp;
  }
  return profile;
}

}  // namespace kvctl
