/*
 * Converts a profile between its JSON file, the Profile structure and lines for a person. Reading
 * goes from readProfile, which checks the file and its marker key, to profileFrom, which checks
 * the settings that are present and leaves the others unset. The helpers below it throw BadSetting
 * without knowing the file, and readProfile turns that into a CommandError with the path in front.
 * Writing and describing start from a Profile and do no range checks. A new setting has to be
 * added to profileFrom, profileJson and profileSettings alike, or it is lost on one of these ways.
 */
#include "profile.h"

#include "arguments.h"
#include "failures.h"
#include "file_system.h"
#include "gamma_file.h"
#include "json_numbers.h"
#include "output.h"

namespace kvctl {

using nlohmann::json;

namespace {

// Both the version written and the highest one accepted. The message in profileFrom spells the
// accepted versions out and has to change along with it.
constexpr int kProfileVersion = 2;

// Thrown for a setting that is wrong; readProfile adds the file's name.
struct BadSetting {
  std::string message;
};

long profileNumber(const json& value, const std::string& what, long minimum, long maximum) {
  // The order matters: get<double>() on a string would throw the JSON library's own exception,
  // which readProfile does not catch, so wholeNumber is asked first. The limits are tested on the
  // double, before the cast, because converting a double that does not fit a long is undefined.
  if (!wholeNumber(value) || value.get<double>() < minimum || value.get<double>() > maximum) {
    throw BadSetting{what + " must be a whole number from " + std::to_string(minimum) + " to " +
                     std::to_string(maximum) + " (it is " + value.dump() + ")"};
  }
  return static_cast<long>(value.get<double>());
}

std::pair<long, long> profilePair(const json& value, const char* a, const char* b, const std::string& what,
                                  long minimum, long maximum) {
  // Both keys are checked before use because operator[] on a const JSON object must not be given a
  // key that is absent.
  if (!value.is_object() || !value.contains(a) || !value.contains(b)) {
    throw BadSetting{what + " needs \"" + a + "\" and \"" + b + "\""};
  }
  return {profileNumber(value[a], what + "." + a, minimum, maximum),
          profileNumber(value[b], what + "." + b, minimum, maximum)};
}

// Numbers start at 1, so a file cannot give 0 or -1 as a number; those two choices exist only as
// words. Other strings are refused here, with a message that names both words, before the number
// check.
long choiceFrom(const json& value, const std::string& what) {
  if (value == "default") return 0;
  if (value == "optimal") return -1;
  if (value.is_string()) throw BadSetting{what + " must be a rate, \"default\" or \"optimal\" (it is " + value.dump() + ")"};
  return profileNumber(value, what, 1, kMaxRefresh);
}

// {"choice": ..., "inEffect": ...}, or a first-version rate alone.
RefreshSetting refreshFrom(const json& value) {
  RefreshSetting refresh;
  if (!value.is_object()) {
    refresh.choice = choiceFrom(value, "refresh");
    return refresh;
  }
  if (!value.contains("choice")) throw BadSetting{"refresh needs \"choice\""};
  refresh.choice = choiceFrom(value["choice"], "refresh.choice");
  // profileJson writes null when no rate in effect is held, so null has to read back as unset and
  // not as a bad number.
  if (value.contains("inEffect") && !value["inEffect"].is_null()) {
    refresh.inEffect = profileNumber(value["inEffect"], "refresh.inEffect", 1, kMaxRefresh);
  }
  return refresh;
}

std::string text(const json& value, const char* name) {
  // contains() is false for anything but an object, so a savedOn of the wrong type reads as three
  // empty texts. These fields never make a profile fail.
  return value.contains(name) && value[name].is_string() ? value[name].get<std::string>() : "";
}

Profile profileFrom(const json& p) {
  // readProfile has already made sure that this key exists; the const operator[] relies on that.
  if (!wholeNumber(p["kvctlProfile"]) || p["kvctlProfile"].get<double>() < 1 ||
      p["kvctlProfile"].get<double>() > kProfileVersion) {
    throw BadSetting{"kvctlProfile must be 1 or 2 (it is " + p["kvctlProfile"].dump() + ")"};
  }
  Profile profile;
  // Without savedOn the whole object takes its place, which finds the "device" at the top of a
  // first-version file by the same code.
  const json& saved = p.contains("savedOn") ? p["savedOn"] : p;
  profile.savedOn = {text(saved, "device"), text(saved, "driver"), text(saved, "machine")};
  if (p.contains("mode")) {
    const json& m = p["mode"];
    auto size = profilePair(m, "width", "height", "mode", 1, kMaxPixels);
    // A missing bitsPerPixel becomes null and is refused, so a mode needs all three numbers.
    // value() throws on anything but an object, which profilePair has ruled out just before.
    long bits = profileNumber(m.value("bitsPerPixel", json()), "mode.bitsPerPixel", 1, 32);
    profile.mode = Mode{static_cast<DWORD>(size.first), static_cast<DWORD>(size.second), static_cast<DWORD>(bits)};
  }
  if (p.contains("viewport")) profile.viewport = profilePair(p["viewport"], "width", "height", "viewport", 1, kMaxPixels);
  if (p.contains("viewportOrigin")) {
    // Unlike a size, an origin may be zero or negative.
    profile.origin = profilePair(p["viewportOrigin"], "first", "second", "viewportOrigin", -kMaxPixels, kMaxPixels);
  }
  if (p.contains("refresh")) profile.refresh = refreshFrom(p["refresh"]);
  if (p.contains("adjustA")) profile.adjustA = profilePair(p["adjustA"], "first", "second", "adjustA", kInt32Min, kInt32Max);
  if (p.contains("adjustB")) profile.adjustB = profilePair(p["adjustB"], "first", "second", "adjustB", kInt32Min, kInt32Max);
  if (p.contains("gamma")) {
    GammaRamp ramp;
    std::string error;
    if (!rampFromJson(p["gamma"], ramp, &error)) throw BadSetting{"gamma: " + error};
    profile.gamma = ramp;
  }
  return profile;
}

json pairJson(const std::pair<long, long>& pair, const char* a, const char* b) {
  return {{a, pair.first}, {b, pair.second}};
}

std::string pairText(const std::pair<long, long>& pair, const char* a, const char* b) {
  return std::string(a) + " " + std::to_string(pair.first) + ", " + b + " " + std::to_string(pair.second);
}

std::string refreshText(const RefreshSetting& r) {
  std::string out = "choice " + rateText(r.choice);
  if (r.inEffect) out += ", in effect " + rateText(*r.inEffect);
  return out;
}

template <typename T, typename F>
std::optional<std::string> textOf(const std::optional<T>& value, F describe) {
  if (!value) return std::nullopt;
  return describe(*value);
}

}  // namespace

Profile readProfile(const std::string& path) {
  std::string content, reason;
  files::Kind kind = files::kind(path, &reason);
  if (kind == files::Kind::Folder) reason = "it is a folder";
  if (kind == files::Kind::Missing) reason = "no such file";
  // The short circuit keeps readFile away from folders and missing paths, so the reason chosen
  // above for them stays.
  if (kind != files::Kind::File || !files::readFile(path, content, &reason)) {
    throw CommandError(kExitFile, "cannot read the profile " + path + " (" + reason + ")");
  }
  // The last argument turns exceptions off: malformed text gives a discarded value, so broken JSON
  // and JSON of another kind end in the same message.
  json p = json::parse(content, nullptr, false);
  if (p.is_discarded() || !p.is_object() || !p.contains("kvctlProfile")) {
    throw CommandError(kExitFile, path + " is not a kvctl profile (write one with 'kvctl profile save FILE')");
  }
  try {
    return profileFrom(p);
  } catch (const BadSetting& bad) {
    throw CommandError(kExitFile, path + ": " + bad.message);
  }
}

json profileJson(const Profile& profile) {
  json p = {{"kvctlProfile", kProfileVersion},
            {"savedOn",
             {{"device", profile.savedOn.device}, {"driver", profile.savedOn.driver},
              {"machine", profile.savedOn.machine}}}};
  // An unset setting gets no key at all, which is how profileFrom later knows to leave it unset.
  if (profile.mode) {
    p["mode"] = {{"width", profile.mode->width}, {"height", profile.mode->height},
                 {"bitsPerPixel", profile.mode->bitsPerPixel}};
  }
  if (profile.viewport) p["viewport"] = pairJson(*profile.viewport, "width", "height");
  if (profile.origin) p["viewportOrigin"] = pairJson(*profile.origin, "first", "second");
  if (profile.refresh) {
    const RefreshSetting& r = *profile.refresh;
    // The reverse of choiceFrom: 0 and -1 must go out as words, since as numbers they would be
    // refused on reading.
    json choice = r.choice == 0 ? json("default") : r.choice == -1 ? json("optimal") : json(r.choice);
    p["refresh"] = {{"choice", choice}, {"inEffect", r.inEffect ? json(*r.inEffect) : json(nullptr)}};
  }
  if (profile.adjustA) p["adjustA"] = pairJson(*profile.adjustA, "first", "second");
  if (profile.adjustB) p["adjustB"] = pairJson(*profile.adjustB, "first", "second");
  if (profile.gamma) p["gamma"] = rampToJson(*profile.gamma);
  return p;
}

std::vector<ProfileSetting> profileSettings(const Profile& p) {
  // The inner lambda copies the two pointers because it is used after `pair` has returned; they
  // point to string literals, so they stay valid.
  auto pair = [](const char* a, const char* b) {
    return [a, b](const std::pair<long, long>& v) { return pairText(v, a, b); };
  };
  return {
      {"mode", "Mode", textOf(p.mode, [](const Mode& m) { return modeText(m.width, m.height, m.bitsPerPixel); })},
      {"viewport", "Viewport", textOf(p.viewport, [](const std::pair<long, long>& v) {
         return sizeText(static_cast<unsigned long>(v.first), static_cast<unsigned long>(v.second));
       })},
      {"viewportOrigin", "Viewport origin", textOf(p.origin, pair("first", "second"))},
      {"refresh", "Refresh rate", textOf(p.refresh, refreshText)},
      {"adjustA", "Geometry A", textOf(p.adjustA, pair("first", "second"))},
      {"adjustB", "Geometry B", textOf(p.adjustB, pair("first", "second"))},
      {"gamma", "Gamma ramp", textOf(p.gamma, [](const GammaRamp& g) {
         GammaRamp identity = identityRamp();
         // All three channels must equal the identity ramp; a difference in one of them makes the
         // ramp custom.
         bool same = g.red == identity.red && g.green == identity.green && g.blue == identity.blue;
         return std::string(same ? "identity" : "custom (see --json)");
       })},
  };
}

}  // namespace kvctl
