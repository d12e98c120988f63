// Profiles: what a saved profile brings back, what apply refuses before it
// changes anything, and what show and diff tell.
#include <sstream>

#include <nlohmann/json.hpp>

#include "run_kvctl.h"

namespace {

using kvctl_test::KvctlTest;
using kvctl_test::parsed;
using kvctl_test::readFile;
using kvctl_test::Result;
using nlohmann::json;

// The registry and the machine's settings in a folder; without what the
// driver remembers of the last question it was asked (a read, not a setting).
std::string settingsIn(const std::string& dir) {
  json machine = json::parse(readFile(dir + "/machine.json"));
  for (json& display : machine["displays"]) {
    // A driver that is not an object has no state to strip, and erasing from the null found there
    // would throw. Erasing a key that is absent from an object does nothing.
    if (display["driver"].is_object()) display["driver"]["state"].erase("lastViewportModeRequest");
  }
  // Without the library's own bookkeeping (the last display and rate it
  // opened, under HKLM\Software), which it records on every open.
  std::istringstream lines(readFile(dir + "/registry.reg"));
  std::string registry, line;
  bool bookkeeping = false;
  while (std::getline(lines, line)) {
    // The flag changes only at a header line and holds for the values below it, so a whole section
    // is dropped or kept. A [HKEY_LOCAL_MACHINE\Software...] header starts the skipping and the
    // next header outside that branch ends it.
    if (!line.empty() && line[0] == '[') bookkeeping = line.rfind("[HKEY_LOCAL_MACHINE\\Software", 0) == 0;
    if (!bookkeeping) registry += line + "\n";
  }
  // The result is meant only for comparing two moments of the same folder; it is no longer a valid
  // file of either kind.
  return registry + machine.dump();
}

// Holds the steps the profile tests share. A test has a single profile path, so each save
// overwrites the one before, and a case must save its own profile before it applies or edits it.
class ProfileTest : public KvctlTest {
 protected:
  std::string profile() { return scratch_ + "/profile.json"; }

  // Runs each command on `dir` (with --device when given); all must succeed.
  void run(const std::string& dir, const std::string& device, const std::vector<std::vector<std::string>>& commands) {
    // Each command is copied because the device option is inserted in front of it, while the
    // caller's table stays as it is.
    for (std::vector<std::string> args : commands) {
      if (!device.empty()) args.insert(args.begin(), {"--device", device});
      Result r = kvctl(dir, args);
      // With --device in front, args[2] is the command word. An ASSERT leaves only this helper,
      // not the test that called it: the failure is recorded, the remaining commands are skipped
      // and the caller goes on.
      ASSERT_EQ(r.status, 0) << args[args.size() > 2 ? 2 : 0] << ": " << r.err;
    }
  }

  // Saves a profile of the default machine with `change` merged into it.
  void saveChanged(const std::string& dir, const json& change) {
    ASSERT_EQ(kvctl(dir, {"profile", "save", profile()}).status, 0);
    json p = json::parse(readFile(profile()));
    // A merge patch replaces only the keys it names and removes those set to null: {"refresh":
    // {"choice": 100}} leaves the saved inEffect alone, while "inEffect": null takes it out of the
    // profile.
    p.merge_patch(change);
    kvctl_test::writeFile(profile(), p.dump(2));
  }
};

TEST_F(ProfileTest, AppliedProfileEndsInTheSavedState) {
  struct Case {
    const char* label;
    const char* device;
    std::vector<std::vector<std::string>> made, disturbed;
    json saved;             // the profile's "refresh"
    json stored, inEffect;  // what `refresh` reports after apply
    const char* viewport;
  };
  // In the first case the choice and the rate in effect differ (75 and 85), so apply has to
  // restore both and not derive one from the other. Optimal is saved as "optimal" on the kind-2
  // driver but as "default" on the kind-1 driver, where refresh then reports the number 60.
  const Case cases[] = {
      // A viewport larger than the desktop, which `viewport set` takes only with --force.
      {"a rate set before the viewport", "",
       {{"refresh", "set", "85"}, {"viewport", "set", "1280x1024", "--force"}},
       {{"mode", "set", "800x600"}, {"refresh", "set", "60"}}, {{"choice", 75}, {"inEffect", 85}}, 75, 85,
       "1280x1024"},
      {"optimal on a kind-2 driver", "", {{"refresh", "set", "optimal"}}, {{"refresh", "set", "85"}},
       {{"choice", "optimal"}, {"inEffect", 60}}, "optimal", 60, "1024x768"},
      {"a number on a kind-1 driver", "Display2", {{"refresh", "set", "75"}}, {{"refresh", "set", "optimal"}},
       {{"choice", 75}, {"inEffect", 75}}, 75, 75, "800x600"},
      {"optimal on a kind-1 driver", "Display2", {{"refresh", "set", "optimal"}}, {{"refresh", "set", "85"}},
       {{"choice", "default"}, {"inEffect", 60}}, 60, 60, "800x600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string dir = newMachine("default", "m" + std::to_string(&c - cases));
    run(dir, c.device, c.made);
    std::vector<std::string> device;
    // An empty device string means that the option is left out, so kvctl picks the device itself.
    if (*c.device) device = {"--device", c.device};
    auto withDevice = [&](std::vector<std::string> args) {
      args.insert(args.begin(), device.begin(), device.end());
      return args;
    };
    ASSERT_EQ(kvctl(dir, withDevice({"profile", "save", profile()})).status, 0);
    EXPECT_EQ(json::parse(readFile(profile()))["refresh"], c.saved);
    // Moves the settings away from the saved ones; otherwise an apply that did nothing would pass
    // as well.
    run(dir, c.device, c.disturbed);
    Result applied = kvctl(dir, withDevice({"profile", "apply", profile()}));
    ASSERT_EQ(applied.status, 0) << applied.err;
    json refresh = parsed(kvctl(dir, withDevice({"--json", "refresh"})));
    EXPECT_EQ(refresh["stored"], c.stored);
    EXPECT_EQ(refresh["inEffect"], c.inEffect);
    json viewport = parsed(kvctl(dir, withDevice({"--json", "viewport"})))["size"];
    EXPECT_EQ(std::to_string(viewport["width"].get<int>()) + "x" + std::to_string(viewport["height"].get<int>()),
              c.viewport);
    // A kind-1 driver keeps a number per resolution only for a numbered choice.
    bool numbered = c.saved["choice"].is_number();
    // The registry is listed for the whole machine, so no device is passed. Both conditions count:
    // the first case has the numbered choice 75 but not the 800x600 display, the Display2 case
    // with 75 expects the value, and the one with "default" does not.
    EXPECT_EQ(kvctl(dir, {"registry"}).out.find("\"KVDrv800x600\"") != std::string::npos, numbered && *c.device);
  }
}

TEST_F(ProfileTest, ProfileTheDeviceCannotTakeIsRefusedWithNothingChanged) {
  struct Case {
    const char* label;
    const char* device;
    json change;
    const char* message;
    const char* preset = "default";  // of the machine it is applied to
  };
  // Patches name only what differs, so 1152x864 keeps the saved 16 bits and is reported as
  // 1152x864x16. In the Display2 case the mode has to be switched before its rates can be checked,
  // which is why that message ends with the old mode being back instead of nothing being changed.
  const Case cases[] = {
      {"rate not offered", "Display1", {{"refresh", {{"choice", 100}, {"inEffect", 100}}}},
       "100 Hz is not offered for 1024x768x16 (offered: 60, 75, 85); nothing was changed"},
      {"rate in effect not offered", "Display1", {{"refresh", {{"choice", "default"}, {"inEffect", 90}}}},
       "90 Hz is not offered for 1024x768x16 (offered: 60, 75, 85); nothing was changed"},
      {"mode not listed", "Display1", {{"mode", {{"width", 1152}, {"height", 864}}}},
       "the mode 1152x864x16 is not one the system lists; nothing was changed"},
      {"viewport not listed", "Display1", {{"viewport", {{"width", 1600}, {"height", 1200}}}},
       "the viewport 1600x1200 is not a resolution the driver lists (see 'kvctl resolutions'); nothing was changed"},
      // The rates of another mode are known only once it is in effect.
      {"rate not offered in the profile's mode", "Display2",
       {{"mode", {{"width", 640}, {"height", 480}, {"bitsPerPixel", 8}}}, {"refresh", {{"choice", 100}}}},
       "100 Hz is not offered for 640x480x8 (offered: 60, 75, 85); the mode 800x600x16 is back"},
      {"settings the driver does not answer", "Display1", json::object(),
       "its driver does not answer for viewportOrigin, refresh, adjustA, adjustB, gamma (see 'kvctl show'); nothing "
       "was changed",
       "nodriver"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string dir = newMachine(c.preset, "m" + std::to_string(&c - cases));
    // The nodriver machine cannot supply the driver settings that a full profile needs, so that
    // case saves its profile on a separate default machine. The others save and apply on the same
    // folder.
    std::string savedIn = std::string(c.preset) == "default" ? dir : newMachine("default", "saved" + std::to_string(&c - cases));
    ASSERT_EQ(kvctl(savedIn, {"--device", c.device, "profile", "save", profile()}).status, 0);
    json p = json::parse(readFile(profile()));
    p.merge_patch(c.change);
    kvctl_test::writeFile(profile(), p.dump(2));
    // What the commands report is compared as well as the files, because a mode or rate in effect
    // could differ while the stored settings look the same.
    auto state = [&] {
      return kvctl(dir, {"--device", c.device, "--json", "mode"}).out +
             kvctl(dir, {"--device", c.device, "--json", "refresh"}).out;
    };
    // The order matters: state() runs kvctl, which may write to the folder, so the files are read
    // after it. For the same reason the checks below read the files before they call state()
    // again.
    std::string shown = state(), before = settingsIn(dir);
    Result run = kvctl(dir, {"--device", c.device, "profile", "apply", profile()});
    EXPECT_EQ(run.status, 5);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "kvctl: the profile " + profile() + " does not fit \\\\.\\" + c.device + ": " + c.message +
                           " (add --force to apply it anyway)\n");
    EXPECT_TRUE(settingsIn(dir) == before) << "the folder's settings changed";
    EXPECT_EQ(state(), shown);
  }
}

// A forced apply whose rate the system refuses puts back what it changed
// before: the stored choice and the mode, and says so.
TEST_F(ProfileTest, ForcedApplyOfARefusedRatePutsThePreviousSettingsBack) {
  struct Case {
    const char* label;
    json change;
  };
  // The three cases differ in how much has been changed by the time the rate is refused, yet the
  // same message and state are expected of each. The null in the last one removes inEffect, so the
  // stored choice alone leads to the refusal.
  const Case cases[] = {
      {"rate only", {{"refresh", {{"choice", 100}, {"inEffect", 100}}}}},
      {"mode and rate",
       {{"mode", {{"width", 800}, {"height", 600}, {"bitsPerPixel", 16}}},
        {"viewport", {{"width", 800}, {"height", 600}}},
        {"refresh", {{"choice", 100}, {"inEffect", 100}}}}},
      {"choice only", {{"refresh", {{"choice", 100}, {"inEffect", nullptr}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string dir = newMachine("default", "m" + std::to_string(&c - cases));
    saveChanged(dir, c.change);
    auto state = [&] { return kvctl(dir, {"--json", "mode"}).out + kvctl(dir, {"--json", "refresh"}).out; };
    std::string shown = state();
    // With --force the check that ends in status 5 in the test above is passed over, so the
    // request reaches the system and its refusal gives status 11.
    Result run = kvctl(dir, {"profile", "apply", profile(), "--force"});
    EXPECT_EQ(run.status, 11);
    EXPECT_EQ(run.err, "kvctl: the system could not set the refresh rate to 100 Hz on \\\\.\\Display1; choose a "
                       "mode that 'kvctl modes' lists and a rate that 'kvctl refresh' offers; the previous settings "
                       "are back (mode 1024x768x16, stored refresh choice 75 Hz)\n");
    EXPECT_EQ(state(), shown);
  }
}

TEST_F(ProfileTest, ForcedOrFailSafeApplyEndsWithTheSystemsAnswer) {
  std::string forced = newMachine("default", "forced");
  saveChanged(forced, {{"refresh", {{"choice", 100}, {"inEffect", 100}}}});
  Result run = kvctl(forced, {"profile", "apply", profile(), "--force"});
  EXPECT_EQ(run.status, 11);
  // rfind with position 0 matches only at the start, so this checks the beginning of the message
  // and leaves its ending to the test above.
  EXPECT_EQ(run.err.rfind("kvctl: the system could not set the refresh rate to 100 Hz on \\\\.\\Display1", 0), 0u)
      << run.err;

  std::string failSafe = newMachine("failsafe", "failsafe");
  std::string before = settingsIn(failSafe);
  // The profile is still the one saved on the forced machine, with its 100 Hz. Status 19 instead
  // of 5 or 11 shows that the fail-safe boot is what stops the apply.
  run = kvctl(failSafe, {"profile", "apply", profile()});
  EXPECT_EQ(run.status, 19);
  // Takes the last message only, since the note about the fail-safe boot may come before it on
  // stderr.
  EXPECT_EQ(run.err.substr(run.err.rfind("kvctl: ")),
            "kvctl: Windows is running in fail-safe boot; kvctl cannot apply a profile until Windows restarts "
            "normally\n");
  EXPECT_TRUE(settingsIn(failSafe) == before) << "the fail-safe machine changed";
}

TEST_F(ProfileTest, ProfileFromAnotherDeviceOrMachineIsAppliedWithANote) {
  std::string here = newMachine("default", "here"), there = newMachine("default", "there");
  // The notes name machines by canonical path, so the expected texts are built the same way.
  // canonical() throws for a path that does not exist, so the folders must be made first.
  std::string canonicalHere = std::filesystem::canonical(here).string();
  std::string canonicalThere = std::filesystem::canonical(there).string();
  struct Case {
    const char* label;
    std::string savedIn;
    const char* savedDevice;
    std::string note;
  };
  // Only the saving side varies: the apply below always runs on "here" without --device, which
  // means Display1. The last case has the same device name on both sides, so the folder alone must
  // bring up the note.
  const Case cases[] = {
      {"same device", here, "Display1", ""},
      {"another device", here, "Display2",
       "the profile was saved on the device \\\\.\\Display2, the driver \"Reference Display Adapter "
       "(Secondary)\"; it is applied to \\\\.\\Display1, the driver \"Reference Display Adapter\""},
      {"another machine", there, "Display1",
       "the profile was saved on the machine " + canonicalThere + "; it is applied to the machine " +
           canonicalHere},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The folder "here" is not renewed between cases, so settings applied in one carry over to the
    // next; that is harmless because only the note and savedOn are checked, not the settings.
    ASSERT_EQ(kvctl(c.savedIn, {"--device", c.savedDevice, "profile", "save", profile()}).status, 0);
    Result run = kvctl(here, {"--json", "profile", "apply", profile()});
    EXPECT_EQ(run.status, 0) << run.err;
    // Under --json a note is a JSON object.
    EXPECT_EQ(run.err, c.note.empty() ? "" : json({{"note", c.note}}).dump() + "\n");
    EXPECT_EQ(parsed(run)["savedOn"]["device"], std::string("\\\\.\\") + c.savedDevice);
  }
}

TEST_F(ProfileTest, ShowAndDiffTellWhatAProfileHoldsAndWouldChange) {
  std::string dir = newMachine();
  ASSERT_EQ(kvctl(dir, {"refresh", "set", "85"}).status, 0);
  ASSERT_EQ(kvctl(dir, {"profile", "save", profile()}).status, 0);
  Result shown = kvctl(dir, {"profile", "show", profile()});
  EXPECT_EQ(shown.status, 0) << shown.err;
  EXPECT_EQ(shown.out, "Saved on         \\\\.\\Display1\n"
                       "Driver           Reference Display Adapter\n"
                       "Machine          " + std::filesystem::canonical(dir).string() + "\n"
                       "Mode             1024x768x16\n"
                       "Viewport         1024x768\n"
                       "Viewport origin  first 0, second 0\n"
                       "Refresh rate     choice 85 Hz, in effect 85 Hz\n"
                       "Geometry A       first 0, second 0\n"
                       "Geometry B       first 0, second 0\n"
                       "Gamma ramp       identity\n");

  // Moves the rate away from the saved 85 and nothing else, so the diff must list refresh alone
  // and put the other settings under "same".
  ASSERT_EQ(kvctl(dir, {"refresh", "set", "60"}).status, 0);
  Result differs = kvctl(dir, {"--json", "profile", "diff", profile()});
  // Status 21 tells a script that there are differences; it is not an error, so stderr stays
  // empty. A diff without differences ends with 0, as checked at the end.
  EXPECT_EQ(differs.status, 21);
  EXPECT_EQ(differs.err, "");
  json diff = parsed(differs);
  // Comparing parsed JSON ignores the order of keys in an object, but the order of the entries in
  // "changes" and "same" still counts.
  EXPECT_EQ(diff["changes"], json::parse(R"([{"setting": "refresh", "now": {"choice": 60, "inEffect": 60},
                                              "profile": {"choice": 85, "inEffect": 85}}])"));
  EXPECT_EQ(diff["same"], json({"mode", "viewport", "viewportOrigin", "adjustA", "adjustB", "gamma"}));
  // The trace is read right after the diff, before another command runs. The refresh set above did
  // call the system, so its calls must not be in the trace either.
  EXPECT_EQ(kvctl(dir, {"trace"}).out.find("::Set"), std::string::npos) << "diff changed something";
  EXPECT_EQ(kvctl(dir, {"profile", "diff", profile()}).out,
            "Applying " + profile() + " would change on \\\\.\\Display1:\n"
            "SETTING  NOW                            PROFILE\n"
            "refresh  choice 60 Hz, in effect 60 Hz  choice 85 Hz, in effect 85 Hz\n");
  // Closes the circle: after the apply the rate is 85 again, and the same profile that differed
  // above must now report no change.
  ASSERT_EQ(kvctl(dir, {"profile", "apply", profile()}).status, 0);
  Result same = kvctl(dir, {"profile", "diff", profile()});
  EXPECT_EQ(same.status, 0);
  EXPECT_EQ(same.out, "Applying " + profile() + " would change nothing on \\\\.\\Display1.\n");
}

}  // namespace
