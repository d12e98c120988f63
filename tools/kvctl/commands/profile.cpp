// profile save, apply, show, diff: every setting of a device as one JSON file.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <memory>

#include "commands/common.h"
#include "commands/settings_snapshot.h"
#include "gamma_file.h"
#include "json_text.h"
#include "profile.h"

namespace kvctl {

using nlohmann::json;

namespace {

// One instance serves all four profile subcommands. Only apply reads force and confirm.
struct ProfileArguments {
  std::string file;
  bool force = false;
  int confirm = 0;
};

std::string driverOf(Session& s) { return fieldText(s.deviceRecord().Description); }

// Every setting the device answers, as a profile.
Profile deviceProfile(Session& s) {
  // A setting that is not answered stays an empty optional. Saving then leaves it out of the list
  // of saved names, and a comparison treats it as having no present value.
  Profile p;
  p.savedOn = {s.device(), driverOf(s), s.backend().machineName()};
  Mode mode = currentMode(s);
  // A width of 0 marks a mode that could not be read, and such a mode must not enter the profile
  // as a real one.
  if (mode.width) p.mode = mode;
  DWORD width = 0, height = 0;
  s.hal().getViewportSize(width, height);
  p.viewport = {{width, height}};
  LONG first = 0, second = 0;
  if (s.hal().getViewportOrigin(first, second) == HAL_OK) p.origin = {{first, second}};
  LONG stored = 0, inEffect = 0;
  if (s.hal().getRefreshRate(stored, inEffect) == HAL_OK) {
    // The choice and the rate in effect are kept apart because they can differ: with a choice of
    // default, the system picks the rate. Applying the profile later needs both to bring back the
    // same state.
    RefreshSetting refresh{choiceAsMade(s, stored), std::nullopt};
    // Zero or a negative number is no real rate, so it is left out, and later steps then make no
    // demand on the rate in effect.
    if (inEffect > 0) refresh.inEffect = inEffect;
    p.refresh = refresh;
  }
  for (char pair : {'a', 'b'}) {
    AdjustPair values;
    if (s.hal().getMonitorAdjust(pair, values) == HAL_OK) {
      (pair == 'a' ? p.adjustA : p.adjustB) = {{values.first, values.second}};
    }
  }
  GammaRamp ramp;
  if (s.hal().getGammaRamp(ramp) == HAL_OK) p.gamma = ramp;
  return p;
}

void profileSaveCommand(Session& s, const std::string& path) {
  Profile p = deviceProfile(s);
  json j = profileJson(p);
  // The file is written before anything is reported, so the "Saved" message follows the write.
  writeTextFile(path, jsonText(j, 2) + "\n");
  std::vector<std::string> saved;
  std::string list;
  for (const ProfileSetting& setting : profileSettings(p)) {
    // profileSettings also returns the settings that the profile lacks, with no text. They are
    // skipped so that the message names only what went into the file.
    if (!setting.text) continue;
    saved.push_back(setting.key);
    list += (list.empty() ? "" : ", ") + std::string(setting.key);
  }
  s.emit({{"device", s.device()}, {"file", path}, {"saved", saved}},
         "Saved " + list + " of " + s.device() + " to " + path + ".\n");
}

// --- apply: the checks first ------------------------------------------------------

[[noreturn]] void doesNotFit(Session& s, const std::string& path, const std::string& why, const std::string& after) {
  // The caller supplies the state the device is left in, because it varies: either nothing was
  // changed yet, or a mode already set has been put back or could not be.
  throw CommandError(kExitRefused, "the profile " + path + " does not fit " + s.device() + ": " + why + "; " + after +
                                       " (add --force to apply it anyway)");
}

// The profile's rates that the mode in effect does not offer, as the message.
std::string unofferedRate(Session& s, const RefreshSetting& refresh) {
  // An empty result means no objection. That covers both rates that are all offered and a driver
  // that gives no list, so a missing list does not block a profile.
  std::vector<LONG> list;
  if (s.hal().enumRefreshRates(list) != HAL_OK) return "";
  LONG stored = 0, inEffect = 0;
  // The stored rate is handed over only when it was read. Otherwise 0 stands for none.
  std::vector<long> rates = offeredRates(list, s.hal().getRefreshRate(stored, inEffect) == HAL_OK ? stored : 0);
  // Both the choice and the rate in effect must be offered, and the first one missing is reported.
  // With choice 0, 75 in effect and 60 and 70 offered, 0 is skipped as no hertz number and 75
  // produces the message.
  for (long rate : {refresh.choice, refresh.inEffect.value_or(0)}) {
    if (rate <= 0 || std::find(rates.begin(), rates.end(), rate) != rates.end()) continue;
    return std::to_string(rate) + " Hz is not offered for " + modeText(currentMode(s)) +
           " (offered: " + (rates.empty() ? "none" : joined(rates, ", ")) + ")";
  }
  return "";
}

// The profile's settings that the device does not answer when asked for
// them, so could not take either: "refresh, gamma".
std::string unansweredSettings(Session& s, const Profile& p) {
  std::string names;
  // Collects names into one list separated by commas, so that the user learns of all the missing
  // settings at once instead of one per attempt.
  auto add = [&](bool missing, const char* name) {
    if (missing) names += (names.empty() ? "" : ", ") + std::string(name);
  };
  LONG first = 0, second = 0, stored = 0, inEffect = 0;
  AdjustPair pair;
  // The && means the device is asked only about settings that the profile holds. A driver without
  // gamma support, for example, is no obstacle to a profile without a ramp.
  add(p.origin && s.hal().getViewportOrigin(first, second) != HAL_OK, "viewportOrigin");
  add(p.refresh && s.hal().getRefreshRate(stored, inEffect) != HAL_OK, "refresh");
  add(p.adjustA && s.hal().getMonitorAdjust('a', pair) != HAL_OK, "adjustA");
  add(p.adjustB && s.hal().getMonitorAdjust('b', pair) != HAL_OK, "adjustB");
  // Gamma is judged by the support query, so no ramp has to be read for this check.
  add(p.gamma && s.hal().isGammaSupported() != HAL_OK, "gamma");
  return names;
}

// What can be checked before anything changes: the mode, the viewport, and
// the rates when the profile keeps the mode in effect. True when the rates
// still need checking once the profile's mode is in effect.
bool checkProfile(Session& s, const std::string& path, const Profile& p) {
  const std::string nothing = "nothing was changed";
  // Read before any change, since the decision about the rates at the end depends on the mode in
  // effect at this moment.
  Mode now = currentMode(s);
  if (p.mode) {
    std::vector<Mode> modes;
    s.hal().enumModes(modes);
    if (!listed(modes, *p.mode)) doesNotFit(s, path, "the mode " + modeText(*p.mode) + " is not one the system lists", nothing);
  }
  if (p.viewport) {
    std::vector<ResolutionRecord> resolutions;
    // A driver that cannot list its resolutions, or lists none, gives nothing to compare with, so
    // the viewport then passes unchecked.
    if (s.hal().enumResolutions(resolutions) == HAL_OK && !resolutions.empty()) {
      bool found = std::any_of(resolutions.begin(), resolutions.end(), [&](const ResolutionRecord& r) {
        return long(r.Width) == p.viewport->first && long(r.Height) == p.viewport->second;
      });
      if (!found) {
        doesNotFit(s, path, "the viewport " + sizeText(p.viewport->first, p.viewport->second) +
                                " is not a resolution the driver lists (see 'kvctl resolutions')", nothing);
      }
    }
  }
  std::string unanswered = unansweredSettings(s, p);
  if (!unanswered.empty()) {
    doesNotFit(s, path, "its driver does not answer for " + unanswered + " (see 'kvctl show')", nothing);
  }
  if (!p.refresh) return false;
  // The rates are listed for the mode in effect, so they say nothing about a different mode. If
  // the device shows 800 x 600 and the profile wants 1024 x 768, the caller has to check the rates
  // after the switch.
  if (p.mode && !(*p.mode == now)) return true;
  std::string why = unofferedRate(s, *p.refresh);
  if (!why.empty()) doesNotFit(s, path, why, nothing);
  return false;
}

void noteWhereSaved(Session& s, const SavedOn& saved) {
  std::string driver = driverOf(s), machine = s.backend().machineName();
  // The profile holds the names as JSON could write them.
  bool sameDevice = saved.device == asWrittenInJson(s.device()) && saved.driver == asWrittenInJson(driver);
  // An empty name means that the profile records no origin, so there is nothing to compare. A
  // difference leads only to a note, because another device may well accept the same settings.
  if (!saved.device.empty() && !sameDevice) {
    note("the profile was saved on the device " + saved.device + ", the driver \"" + saved.driver +
         "\"; it is applied to " + s.device() + ", the driver \"" + driver + "\"");
  }
  if (!saved.machine.empty() && saved.machine != asWrittenInJson(machine)) {
    note("the profile was saved on the machine " + saved.machine + "; it is applied to the machine " + machine);
  }
}

// --- apply: the changes -------------------------------------------------------------

// Each change of an apply, in order. When the system refuses one (a mode or
// rate it cannot show), what the profile changed before is put back, as
// `refresh set` puts the previous choice back, and the message says so.
class Steps {
 public:
  // The path, the result and the snapshot are held by reference or pointer, so they must outlive
  // this object. A null snapshot turns off putting settings back.
  Steps(Session& s, const std::string& path, json& result, const SettingsSnapshot* before)
      : s_(s), path_(path), result_(result), before_(before) {}
  // The call to the driver is made while the arguments are evaluated, so the change has already
  // been tried when this runs. It is recorded before it is judged, which puts the failing step in
  // the list too.
  void operator()(const std::string& name, const std::string& action, HalResult r) {
    list_.push_back({{"setting", name}, {"result", halResultName(r)}});
    plain_ += "  " + name + ": " + (r == HAL_OK ? "applied" : halResultName(r)) + "\n";
    if (r == HAL_OK) return;
    result_["steps"] = list_;
    // Only these two results count as a refusal that is answered by restoring. After any other
    // failure, or without a snapshot, the earlier changes stay and the report lists what was
    // applied.
    bool refused = r == HAL_MODE_FAILED || r == HAL_BAD_FLAGS;
    if (!refused || !before_) {
      s_.emit(result_, "Applied from " + path_ + " before the failure:\n" + plain_);
      s_.fail(r, action);
    }
    // Built from the refused change before the restore starts, so the error and its exit status
    // still describe the original cause even when the restore fails as well.
    CommandError failure = halFailure(s_.context(), r, action);
    HalResult back = restoreSnapshot(s_, *before_);
    result_["restoreResult"] = halResultName(back);
    s_.emit(result_, "");
    // Names the mode and, if one was read, the stored rate choice. The other restored settings are
    // covered by "the previous settings".
    std::string previous = "mode " + modeText(before_->mode) +
                           (before_->refresh ? ", stored refresh choice " + rateText(*before_->refresh) : "");
    throw CommandError(failure.status, failure.what() + (back == HAL_OK
                                                             ? "; the previous settings are back (" + previous + ")"
                                                             : "; putting the previous settings (" + previous +
                                                                   ") back failed too (" + halResultName(back) + ")"));
  }
  const json& list() const { return list_; }
  const std::string& plain() const { return plain_; }

 private:
  Session& s_;
  const std::string& path_;
  json& result_;
  const SettingsSnapshot* before_;
  json list_ = json::array();
  std::string plain_;
};

// The rate in effect first, at the mode's own viewport; then the viewport;
// then the choice, where the viewport keeps it, only when it differs (a
// choice set after the rate would change the rate in effect too).
void applyRefresh(Session& s, Steps& step, const RefreshSetting& refresh, bool beforeViewport) {
  // Called twice per apply, on either side of the viewport change. The first call handles only a
  // rate in effect that differs from the choice, and the second sets the choice itself.
  LONG stored = 0, inEffect = 0;
  s.hal().getRefreshRate(stored, inEffect);
  if (beforeViewport) {
    // For a profile with choice 0 and 75 in effect on a device running at 60, this sets 75 first.
    // When both profile values are 75, nothing is done here, because the later call for the choice
    // covers it.
    if (refresh.inEffect && *refresh.inEffect != inEffect && refresh.choice != *refresh.inEffect) {
      step("refreshInEffect", "set the refresh rate to " + rateText(*refresh.inEffect),
           s.hal().setRefreshRate(*refresh.inEffect));
    }
    return;
  }
  bool choiceDiffers = choiceAsMade(s, stored) != refresh.choice;
  // Covers a choice that is already right while another rate is running: with 75 wanted as both
  // values, 75 stored and 60 in effect, the choice does not differ but still has to be set again.
  bool rateLeftToSet = refresh.inEffect == refresh.choice && inEffect != refresh.choice;
  if (choiceDiffers || rateLeftToSet) {
    step("refresh", "set the refresh rate to " + rateText(refresh.choice), s.hal().setRefreshRate(refresh.choice));
  }
  // Read again because the step above may have changed the rate. A remaining difference is only
  // noted, since a choice such as default leaves the rate to the system.
  s.hal().getRefreshRate(stored, inEffect);
  if (refresh.inEffect && *refresh.inEffect != inEffect) {
    note("the rate in effect is " + std::to_string(inEffect) + " Hz, not the profile's " +
         std::to_string(*refresh.inEffect) + " Hz");
  }
}

void profileApplyCommand(Session& s, const ProfileArguments& a) {
  const std::string& path = a.file;
  Profile p = readProfile(path);
  // In fail-safe boot the driver is not asked: nothing of a profile can be set.
  if (s.failSafe()) s.fail(HAL_SAFE_MODE, "apply a profile");
  // Must be read before the first step, because it is the mode to return to if the new mode turns
  // out not to offer the profile's rates.
  Mode before = currentMode(s);
  // With --force the check is not run at all, and the result is then false, which also skips the
  // later check of the rates.
  bool ratesAfterMode = !a.force && checkProfile(s, path, p);
  noteWhereSaved(s, p.savedOn);
  json result = {{"device", s.device()}, {"file", path}, {"savedOn", profileJson(p)["savedOn"]}};
  // What a refused change or an unconfirmed apply puts back (a dry run keeps nothing).
  bool restorable = a.confirm > 0 || !s.dryRun();
  SettingsSnapshot snapshot;
  // Taken after the checks and before the first step, so it holds the state that the user had
  // before this command.
  if (restorable) snapshot = takeSnapshot(s);
  Steps step(s, path, result, restorable ? &snapshot : nullptr);
  // The mode comes first because a mode change resets the viewport, and because the rates depend
  // on the mode.
  if (p.mode) step("mode", "change the mode to " + modeText(*p.mode), s.hal().setMode(*p.mode));
  if (ratesAfterMode) {
    // The profile's mode is now in effect, so the list of rates belongs to it. The mode is the
    // only setting applied so far, so the way back goes through the mode alone.
    std::string why = unofferedRate(s, *p.refresh);
    if (!why.empty()) {
      HalResult back = s.hal().setMode(before);
      doesNotFit(s, path, why, back == HAL_OK ? "the mode " + modeText(before) + " is back"
                                              : "putting the mode " + modeText(before) + " back failed (" +
                                                    halResultName(back) + ")");
    }
  }
  // This first pass has to come before the viewport is set. The second pass, after the viewport
  // and its origin, places the choice where the driver keeps it for that viewport.
  if (p.refresh) applyRefresh(s, step, *p.refresh, true);
  if (p.viewport) {
    step("viewport", "set the viewport size",
         s.hal().setViewportSize(static_cast<DWORD>(p.viewport->first), static_cast<DWORD>(p.viewport->second)));
  }
  if (p.origin) step("viewportOrigin", "set the viewport origin", s.hal().setViewportOrigin(p.origin->first, p.origin->second));
  if (p.refresh) applyRefresh(s, step, *p.refresh, false);
  if (p.adjustA) step("adjustA", "set monitor geometry A", s.hal().setMonitorAdjust('a', p.adjustA->first, p.adjustA->second));
  if (p.adjustB) step("adjustB", "set monitor geometry B", s.hal().setMonitorAdjust('b', p.adjustB->first, p.adjustB->second));
  if (p.gamma) step("gamma", "set the gamma ramp", s.hal().setGammaRamp(*p.gamma));
  // Needed for the successful path only: a failing step stores the list in the result itself
  // before it leaves.
  result["steps"] = step.list();
  // Reached once all steps have succeeded, so a confirmation covers the whole profile at once, and
  // the callback puts back every setting in the snapshot.
  keepOrRestore(s, a.confirm, "the settings of " + path, result, [&] { return restoreSnapshot(s, snapshot); });
  s.emit(result, "Applied " + path + " to " + s.device() + ":\n" + (step.plain().empty() ? "  (nothing to change)\n" : step.plain()));
}

// --- show, diff ---------------------------------------------------------------------

void profileShowCommand(Session& s, const std::string& path) {
  Profile p = readProfile(path);
  Facts facts;
  facts.add("Saved on", p.savedOn.device.empty() ? "(not recorded)" : p.savedOn.device);
  if (!p.savedOn.driver.empty()) facts.add("Driver", p.savedOn.driver);
  if (!p.savedOn.machine.empty()) facts.add("Machine", p.savedOn.machine);
  // Settings without a value are listed as well, so the reader can tell what an apply would leave
  // alone.
  for (const ProfileSetting& setting : profileSettings(p)) facts.add(setting.label, setting.text.value_or("(not saved)"));
  json j = profileJson(p);
  j["file"] = path;
  s.emit(j, facts.text());
}

void profileDiffCommand(Session& s, const std::string& path) {
  // The file is read before the device is asked for its settings, so an unreadable profile ends
  // the command early.
  Profile wanted = readProfile(path);
  Profile now = deviceProfile(s);
  // A first-version profile has no rate in effect: compare the choice only.
  if (wanted.refresh && now.refresh && !wanted.refresh->inEffect) now.refresh->inEffect.reset();
  json wantedJson = profileJson(wanted), nowJson = profileJson(now);
  std::vector<ProfileSetting> wantedText = profileSettings(wanted), nowText = profileSettings(now);
  json changes = json::array(), same = json::array();
  Table table({"SETTING", "NOW", "PROFILE"});
  // Both lists are walked with one index, which relies on profileSettings returning the same
  // settings in the same order for any profile, with or without values.
  for (size_t i = 0; i < wantedText.size(); ++i) {
    const char* key = wantedText[i].key;
    // An apply does not touch what the profile leaves out, so such a setting counts neither as a
    // change nor as the same.
    if (!wantedText[i].text) continue;
    // The JSON values are compared, not the display texts. A setting the device does not answer
    // gives null here, which differs from a saved value and is therefore shown as a change.
    if (nowJson.value(key, json()) == wantedJson[key]) {
      same.push_back(key);
      continue;
    }
    std::string was = nowText[i].text.value_or("(not answered)");
    changes.push_back({{"setting", key}, {"now", nowJson.value(key, json())}, {"profile", wantedJson[key]}});
    table.add({key, was, *wantedText[i].text});
  }
  s.emit({{"device", s.device()}, {"file", path}, {"changes", changes}, {"same", same}},
         changes.empty() ? "Applying " + path + " would change nothing on " + s.device() + ".\n"
                         : "Applying " + path + " would change on " + s.device() + ":\n" + table.text());
  // As diff(1) does: a status of its own when there are differences.
  if (!changes.empty()) throw CommandError(kExitDiffers, "");
}

}  // namespace

void addProfileCommands(CLI::App& app, CommandList& commands) {
  CLI::App* profile = app.add_subcommand("profile", "Save, apply, show or compare every setting of a device as one JSON file");
  profile->require_subcommand(1);
  // The four subcommands can share these arguments because exactly one of them is accepted per
  // run. The callbacks hold shared ownership, as parsing happens after this function returns.
  auto a = std::make_shared<ProfileArguments>();
  // Unlike the other three, save gets no check that reads the file, because the file is its output
  // and need not exist yet.
  auto* save = addDeviceCommand(*profile, "save", "Save the device's settings", commands, Effect::Reads,
                                [a](Session& s) { profileSaveCommand(s, a->file); });
  save->add_option("FILE", a->file, "profile file (JSON)")->required();
  // The last callback reads the profile only to let a bad file fail as an argument error. Its
  // result is dropped, and the command reads the file again.
  auto* apply = addDeviceCommand(*profile, "apply",
                                 "Apply a saved profile; refused with nothing changed when the device cannot take it",
                                 commands, Effect::Changes, [a](Session& s) { profileApplyCommand(s, *a); },
                                 [a] { readProfile(a->file); });
  apply->add_option("FILE", a->file, "profile file (JSON)")->required();
  apply->add_flag("--force", a->force,
                 "Apply it even when the device does not list its mode, viewport or rates, or does not answer for "
                 "one of its settings");
  addConfirmOption(*apply, a->confirm);
  auto* show = addDeviceCommand(*profile, "show", "Show what a profile holds", commands, Effect::Reads,
                                [a](Session& s) { profileShowCommand(s, a->file); }, [a] { readProfile(a->file); });
  show->add_option("FILE", a->file, "profile file (JSON)")->required();
  auto* diff = addDeviceCommand(*profile, "diff", "Show what applying a profile would change on the device", commands,
                                Effect::Reads, [a](Session& s) { profileDiffCommand(s, a->file); },
                                [a] { readProfile(a->file); });
  diff->add_option("FILE", a->file, "profile file (JSON)")->required();
}

}  // namespace kvctl
