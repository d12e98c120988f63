// profile save, profile apply: every setting of a device as one JSON file.
#include <memory>

#include "commands/common.h"
#include "gamma_file.h"
#include "profile.h"

namespace kvctl {

using nlohmann::json;

namespace {

struct ProfileArguments {
  std::string file;
  bool force = false;
};

void profileSaveCommand(Session& s, const std::string& path) {
  json p = {{"kvctlProfile", 1}, {"device", s.device()}};
  Mode mode = currentMode(s);
  if (mode.width) p["mode"] = modeJson(mode);
  DWORD width = 0, height = 0;
  s.hal().getViewportSize(width, height);
  p["viewport"] = {{"width", width}, {"height", height}};
  LONG first = 0, second = 0;
  if (s.hal().getViewportOrigin(first, second) == HAL_OK) p["viewportOrigin"] = {{"first", first}, {"second", second}};
  LONG stored = 0, inEffect = 0;
  if (s.hal().getRefreshRate(stored, inEffect) == HAL_OK) p["refresh"] = rateJson(stored);
  for (char pair : {'a', 'b'}) {
    AdjustPair values;
    if (s.hal().getMonitorAdjust(pair, values) == HAL_OK) {
      p[pair == 'a' ? "adjustA" : "adjustB"] = {{"first", values.first}, {"second", values.second}};
    }
  }
  GammaRamp ramp;
  if (s.hal().getGammaRamp(ramp) == HAL_OK) p["gamma"] = rampToJson(ramp);
  writeTextFile(path, p.dump(2) + "\n");
  std::vector<std::string> saved;
  for (auto& item : p.items()) {
    if (item.key() != "kvctlProfile" && item.key() != "device") saved.push_back(item.key());
  }
  std::string list;
  for (const std::string& key : saved) list += (list.empty() ? "" : ", ") + key;
  s.emit({{"device", s.device()}, {"file", path}, {"saved", saved}},
         "Saved " + list + " of " + s.device() + " to " + path + ".\n");
}

// Applies in the order the settings depend on one another: the mode first
// (it resets the viewport), then the viewport, the refresh rate of that
// mode, the geometry stored per mode and rate, and the gamma ramp.
void profileApplyCommand(Session& s, const ProfileArguments& a) {
  const std::string& path = a.file;
  Profile profile = readProfile(path);
  if (profile.mode && !a.force) {
    std::vector<Mode> modes;
    s.hal().enumModes(modes);
    if (!listed(modes, *profile.mode)) {
      throw CommandError(kExitRefused, "the profile's mode " + modeText(*profile.mode) +
                                           " is not a mode that the system lists for " + s.device() +
                                           "; nothing was changed (add --force to apply it anyway)");
    }
  }
  json steps = json::array();
  std::string plain;
  auto step = [&](const std::string& name, const std::string& action, HalResult r) {
    steps.push_back({{"setting", name}, {"result", halResultName(r)}});
    plain += "  " + name + ": " + (r == HAL_OK ? "applied" : halResultName(r)) + "\n";
    if (r != HAL_OK) {
      s.emit({{"device", s.device()}, {"file", path}, {"steps", steps}}, "Applied from " + path + " before the failure:\n" + plain);
      s.fail(r, action);
    }
  };
  if (profile.mode) step("mode", "change the mode to " + modeText(*profile.mode), s.hal().setMode(*profile.mode));
  if (profile.viewport) {
    step("viewport", "set the viewport size",
         s.hal().setViewportSize(static_cast<DWORD>(profile.viewport->first), static_cast<DWORD>(profile.viewport->second)));
  }
  if (profile.origin) {
    step("viewportOrigin", "set the viewport origin", s.hal().setViewportOrigin(profile.origin->first, profile.origin->second));
  }
  if (profile.refresh) step("refresh", "set the refresh rate to " + rateText(*profile.refresh), s.hal().setRefreshRate(*profile.refresh));
  if (profile.adjustA) step("adjustA", "set monitor geometry A", s.hal().setMonitorAdjust('a', profile.adjustA->first, profile.adjustA->second));
  if (profile.adjustB) step("adjustB", "set monitor geometry B", s.hal().setMonitorAdjust('b', profile.adjustB->first, profile.adjustB->second));
  if (profile.gamma) step("gamma", "set the gamma ramp", s.hal().setGammaRamp(*profile.gamma));
  s.emit({{"device", s.device()}, {"file", path}, {"steps", steps}},
         "Applied " + path + " to " + s.device() + ":\n" + plain);
}

}  // namespace

void addProfileCommands(CLI::App& app, CommandList& commands) {
  CLI::App* profile = app.add_subcommand("profile", "Save or apply every setting of a device as one JSON file");
  profile->require_subcommand(1);
  auto a = std::make_shared<ProfileArguments>();
  auto* save = addDeviceCommand(*profile, "save", "Save the device's settings", commands, Effect::Reads,
                                [a](Session& s) { profileSaveCommand(s, a->file); });
  save->add_option("FILE", a->file, "profile file (JSON)")->required();
  auto* apply = addDeviceCommand(*profile, "apply", "Apply a saved profile", commands, Effect::Changes,
                                 [a](Session& s) { profileApplyCommand(s, *a); }, [a] { readProfile(a->file); });
  apply->add_option("FILE", a->file, "profile file (JSON)")->required();
  apply->add_flag("--force", a->force, "Apply a mode that the system does not list");
}

}  // namespace kvctl
