// kvctl as a user runs it: one process per command on machine folders in the
// build tree, checking output, exit status and what persists in the folder.
#include <optional>

#include <nlohmann/json.hpp>

#include "gamma_file.h"
#include "machine_folder.h"
#include "run_kvctl.h"

namespace {

using kvctl_test::KvctlTest;
using kvctl_test::parsed;
using kvctl_test::readFile;
using kvctl_test::Result;
using nlohmann::json;

TEST_F(KvctlTest, EveryCommandAnswersOnAFreshDefaultMachine) {
  struct Case {
    std::vector<std::string> args;
    const char* expected;  // a line of the output
  };
  // A newline is added to each text before the search, so it must run to the end of an output
  // line, though it may start in the middle of one.
  const Case cases[] = {
      {{"devices"}, "\\\\.\\Display2  Reference Display Adapter (Secondary)  8888     yes       no"},
      {{"modes"}, "1024x768x16   65536 colours         60, 75, 85  yes"},
      {{"mode"}, "Mode    1024x768x16 (65536 colours)"},
      {{"resolutions"}, "1280x1024   1280   1024"},
      {{"viewport"}, "Size    1024x768"},
      {{"refresh"}, "Offered        60, 75, 85 Hz (and default, optimal)"},
      {{"monitor"}, "Monitor             Reference Monitor 17"},
      {{"adjust", "b"}, "Second  0"},
      {{"gamma"}, "128    128  128    128"},
      {{"info"}, "First file version        4.10.01.2222"},
      {{"--device", "Display2", "info"}, "Registry node             Display\\0001"},
      {{"registry"}, "[HKEY_LOCAL_MACHINE\\Config\\0001\\Display\\Settings]"},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    SCOPED_TRACE(label);
    // The index of the case names its folder (m0, m1 and so on), so no command sees what an
    // earlier one left.
    std::string dir = newMachine("default", "m" + std::to_string(&c - cases));
    Result run = kvctl(dir, c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(std::string(c.expected) + "\n"), std::string::npos) << run.out;
  }
}

TEST_F(KvctlTest, RefreshRatePersistsInTheDriverAndTheRegistry) {
  std::string dir = newMachine();
  Result set = kvctl(dir, {"refresh", "set", "85"});
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_EQ(set.out, "Refresh rate of \\\\.\\Display1 is now 85 Hz.\n");

  // The stored choice and the rate in effect are separate rows, and a change that reached just one
  // of them would fail here.
  Result shown = kvctl(dir, {"refresh"});
  EXPECT_NE(shown.out.find("Stored choice  85 Hz\n"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("In effect      85 Hz\n"), std::string::npos) << shown.out;

  // A kind-2 driver keeps the rate in the mode key, 16 zero-padded bytes.
  Result registry = kvctl(dir, {"registry"});
  // One search over the key, its default value and the rate, so the three must stand on
  // neighbouring lines in this order. The same rate name under another mode's key would not match.
  EXPECT_NE(registry.out.find("[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Class\\Display\\0000\\Modes"
                              "\\16\\1024,768]\n@=\"60,75,85\"\n"
                              "\"RefreshRate\"=hex(1):38,35,00,00,00,00,00,00,00,00,00,00,00,00,00,00\n"),
            std::string::npos)
      << registry.out;
  // Looks in the file itself, as the command above shows only what kvctl prints.
  EXPECT_NE(readFile(dir + "/registry.reg").find("\"RefreshRate\"=hex(1):38,35,00"), std::string::npos);
}

// Each call is a process of its own, so the values can pass from the setting commands to the
// reading ones only through the machine folder.
TEST_F(KvctlTest, SettingsOfEachKindPersistAcrossInvocations) {
  std::string dir = newMachine();
  // The leading minus of "-3" must be read as a number and not as the start of an option.
  ASSERT_EQ(kvctl(dir, {"adjust", "a", "set", "-3", "7"}).status, 0);
  ASSERT_EQ(kvctl(dir, {"viewport", "set", "--origin", "5", "6"}).status, 0);
  ASSERT_EQ(kvctl(dir, {"--device", "Display2", "mode", "set", "640x480x8"}).status, 0);
  json a = parsed(kvctl(dir, {"--json", "adjust", "a"}));
  EXPECT_EQ(a["first"], -3);
  EXPECT_EQ(a["second"], 7);
  json viewport = parsed(kvctl(dir, {"--json", "viewport"}));
  EXPECT_EQ(viewport["origin"], json({{"first", 5}, {"second", 6}}));
  // The mode was set under the short name Display2 and is read under the full one; both must lead
  // to the same device.
  EXPECT_EQ(parsed(kvctl(dir, {"--json", "--device", "\\\\.\\Display2", "mode"}))["mode"],
            json({{"width", 640}, {"height", 480}, {"bitsPerPixel", 8}}));
  // The primary keeps its 1024 pixels, so the change to the second display did not spill over.
  EXPECT_EQ(parsed(kvctl(dir, {"--json", "mode"}))["mode"]["width"], 1024);
}

TEST_F(KvctlTest, JsonOutputParsesBack) {
  std::string dir = newMachine();
  json devices = parsed(kvctl(dir, {"--json", "devices"}));
  // The size is asserted first because the checks below index both entries.
  ASSERT_EQ(devices["devices"].size(), 2u);
  EXPECT_EQ(devices["devices"][0]["name"], "\\\\.\\Display1");
  EXPECT_EQ(devices["devices"][0]["escape"], 8889);
  EXPECT_EQ(devices["devices"][1]["escape"], 8888);
  EXPECT_EQ(devices["devices"][0]["primary"], true);

  // Here --json follows the command, while the other calls put it in front; both places must work.
  json refresh = parsed(kvctl(dir, {"refresh", "--json"}));
  EXPECT_EQ(refresh["offered"], json({60, 75, 85}));
  EXPECT_EQ(refresh["stored"], 75);

  json modes = parsed(kvctl(dir, {"--json", "modes"}));
  EXPECT_EQ(modes["modes"].size(), 12u);  // each mode once, with its rates
  EXPECT_EQ(modes["modes"][0]["rates"], json({60, 75, 85}));
  json info = parsed(kvctl(dir, {"--json", "info"}));
  EXPECT_EQ(info["info"]["registryNode"], "Display\\0000");
  json gamma = parsed(kvctl(dir, {"--json", "gamma"}));
  EXPECT_EQ(gamma["supported"], true);
  EXPECT_EQ(gamma["ramp"]["red"].size(), 256u);
  json machine = parsed(kvctl(dir, {"--json", "registry"}));
  EXPECT_NE(machine["regedit4"].get<std::string>().find("REGEDIT4"), std::string::npos);
}

// The confirmation is left unanswered, so kvctl ends with status 6 after putting the old mode
// back.
TEST_F(KvctlTest, UnconfirmedModeChangeIsRestoredWhenNobodyAnswers) {
  std::string dir = newMachine();
  Result run = kvctl(dir, {"mode", "set", "800x600", "--confirm", "5"});
  EXPECT_EQ(run.status, 6);
  EXPECT_NE(run.err.find("not confirmed; the previous setting is back"), std::string::npos) << run.err;
  // The trace belongs to the last command that used the machine, so it is read before any other
  // one runs. It must hold both calls, the change to 800x600 and the return to 1024x768; the mode
  // alone could not tell a restored change from one never made.
  Result trace = kvctl(dir, {"trace"});
  EXPECT_NE(trace.out.find("IDisplayModes::SetMode(800,600,16) = HAL_OK"), std::string::npos) << trace.out;
  EXPECT_NE(trace.out.find("IDisplayModes::SetMode(1024,768,16) = HAL_OK"), std::string::npos) << trace.out;
  EXPECT_EQ(parsed(kvctl(dir, {"--json", "mode"}))["mode"]["width"], 1024);

  // --yes takes the place of the answer, so the same --confirm option now keeps the change.
  Result kept = kvctl(dir, {"--yes", "refresh", "set", "60", "--confirm", "5"});
  EXPECT_EQ(kept.status, 0) << kept.err;
  EXPECT_EQ(parsed(kvctl(dir, {"--json", "refresh"}))["stored"], 60);
}

TEST_F(KvctlTest, UnlistedModeIsRefusedBeforeAnythingChanges) {
  std::string dir = newMachine();
  Result run = kvctl(dir, {"mode", "set", "1152x864x16"});
  EXPECT_EQ(run.status, 5);
  EXPECT_EQ(run.err, "kvctl: 1152x864x16 is not a mode that the system lists for \\\\.\\Display1; nothing was "
                     "changed (see 'kvctl modes', or add --force to try it)\n");
  // Status 5 alone would not show when the refusal came. With no SetMode in the trace, the mode
  // was turned down before the call was made.
  EXPECT_EQ(kvctl(dir, {"trace"}).out.find("SetMode"), std::string::npos);
  Result rate = kvctl(dir, {"refresh", "set", "70"});
  EXPECT_EQ(rate.status, 5);
  EXPECT_NE(rate.err.find("70 Hz is not offered"), std::string::npos) << rate.err;
}

// Some of these commands print a note before the error, so the check is on the last message in
// stderr and not on the whole of it.
TEST_F(KvctlTest, FailuresGiveOneLineAndTheirExitStatus) {
  struct Case {
    const char* label;
    const char* preset;
    std::vector<std::string> args;
    int status;
    const char* message;  // the start of stderr's last line
  };
  // With --force the unlisted mode and rate get past kvctl's own check, which would end in status
  // 5, and the system's refusal gives 11 instead. In fail-safe boot the two refresh commands
  // differ: set fails with 19, while reset still changes the stored settings and reports 16.
  const Case cases[] = {
      {"driver without escapes", "nodriver", {"refresh"}, 14,
       "kvctl: the display driver of \\\\.\\Display1 does not answer the KVHAL escapes (8889 or 8888)"},
      {"gamma without escapes", "nodriver", {"gamma", "set", "1.5"}, 14, "kvctl: the display driver of"},
      {"fail-safe boot", "failsafe", {"refresh", "set", "75"}, 19, "kvctl: Windows is running in fail-safe boot"},
      {"restart needed", "failsafe", {"refresh", "reset"}, 16,
       "kvctl: Windows is running in fail-safe boot, so kvctl could reset the refresh rate only in the stored "
       "settings; restart Windows normally to use them"},
      {"forced bad rate", "default", {"refresh", "set", "70", "--force"}, 11,
       "kvctl: the system could not set the refresh rate to 70 Hz on \\\\.\\Display1; choose a mode that "
       "'kvctl modes' lists and a rate that 'kvctl refresh' offers"},
      {"forced bad mode", "default", {"mode", "set", "1152x864x16", "--force"}, 11,
       "kvctl: the system could not change the mode to 1152x864x16"},
      {"no such device", "default", {"--device", "Display9", "mode"}, 4,
       "kvctl: there is no display device \"Display9\"; the devices are \\\\.\\Display1, \\\\.\\Display2"},
      {"missing profile", "default", {"profile", "apply", "nowhere.json"}, 7,
       "kvctl: cannot read the profile nowhere.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string dir = newMachine(c.preset, "m" + std::to_string(&c - cases));
    Result run = kvctl(dir, c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    // Searches backwards for "kvctl:" with its colon, so a mention such as 'kvctl modes' inside
    // the message does not cut it short.
    std::string last = run.err.substr(run.err.rfind("kvctl:"));
    EXPECT_EQ(last.rfind(c.message, 0), 0u) << run.err;
    // The first newline must also be the last character, which holds only for a message of exactly
    // one line.
    EXPECT_EQ(last.find('\n'), last.size() - 1) << "one line: " << last;
  }
}

TEST_F(KvctlTest, BadArgumentsPrintUsageAndNeverReachTheLibrary) {
  // The numbers sit just outside or well beyond their ranges: a rate of 0 or 256, a gamma of 20
  // where 10 is the most, a confirm time of 0. The last case has two errors, an unknown device and
  // a bad mode; status 2 and not 4 shows that the mode's form is checked before the device is
  // looked up.
  const std::vector<std::vector<std::string>> cases = {
      {"mode", "set", "800y600"},          {"mode", "set", "0x600"},      {"refresh", "set", "0"},
      {"refresh", "set", "256"},           {"refresh", "set", "fast"},    {"gamma", "set", "20"},
      {"viewport", "set", "--origin", "1"}, {"adjust", "a", "set", "1", "x"}, {"adjust", "c"},
      {"nonsense"},                        {"mode", "set", "800x600", "--confirm", "0"},
      {"gamma", "set", "1,2"},             {"--device", "Display9", "mode", "set", "0x0"},
  };
  std::string dir = newMachine();
  // A valid command runs first, so there is a trace that a wrongly accepted one would replace.
  ASSERT_EQ(kvctl(dir, {"mode"}).status, 0);
  for (const auto& args : cases) {
    SCOPED_TRACE(args.back());
    Result run = kvctl(dir, args);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("Usage: kvctl "), std::string::npos) << run.err;
    // The last trace is still the one of "kvctl mode": nothing reached the library.
    EXPECT_NE(kvctl(dir, {"--json", "trace"}).out.find("\"command\": \"kvctl --machine"), std::string::npos);
    // The recorded command must still end in "mode". None of the bad command lines ends in that
    // word, so a trace of any of them would fail here.
    EXPECT_NE(readFile(dir + "/trace.json").find(" mode\""), std::string::npos);
  }
}

TEST_F(KvctlTest, UsageNamesTheWholeCommandAndAnUnknownOne) {
  std::string dir = newMachine();
  Result missing = kvctl(dir, {"gamma", "set"});
  EXPECT_EQ(missing.status, 2);
  // The newline in front means that the usage starts a line of its own after the error message. It
  // must name the subcommand in full, "gamma set", not just kvctl.
  EXPECT_NE(missing.err.find("\nUsage: kvctl gamma set [OPTIONS] SOURCE\n"), std::string::npos) << missing.err;
  EXPECT_NE(kvctl(dir, {"adjust", "a", "set", "--help"}).out.find("Usage: kvctl adjust a set [OPTIONS] FIRST SECOND\n"),
            std::string::npos);
  Result unknown = kvctl(dir, {"nonsense"});
  // Only the start of stderr is compared, since other text may follow the message.
  EXPECT_EQ(unknown.err.rfind("kvctl: unknown command \"nonsense\"\n", 0), 0u) << unknown.err;
}

TEST_F(KvctlTest, ArgumentsAreCheckedBeforeTheDeviceIsOpened) {
  // On a fail-safe machine opening the device prints a note first.
  std::string dir = newMachine("failsafe");
  Result run = kvctl(dir, {"mode", "set", "0x0"});
  EXPECT_EQ(run.status, 2);
  // The message must be the very first thing in stderr. Had the device been opened before the
  // check, the fail-safe note would stand in front of it.
  EXPECT_EQ(run.err.rfind("kvctl: the mode must be WIDTHxHEIGHT", 0), 0u) << run.err;
  // The machine is new and the refused command left no trace, so kvctl still reports that nothing
  // has run.
  EXPECT_EQ(kvctl(dir, {"trace"}).out, "No command has run on the machine in " + dir + " yet.\n");
}

TEST_F(KvctlTest, MachineOptionNamingNoMachineMakesNone) {
  // Just a path: no newMachine call here, so nothing has made this folder.
  std::string dir = scratch_ + "/typo";
  Result run = kvctl(dir, {"refresh", "set", "85"});
  EXPECT_EQ(run.status, 8);
  EXPECT_EQ(run.err, "kvctl: there is no machine in " + dir + "; make one with 'kvctl machine new " + dir +
                         "' (add --preset win95, failsafe or nodriver for another machine)\n");
  // A mistyped name must not leave a folder behind, or the next command would find something
  // there.
  EXPECT_FALSE(std::filesystem::exists(dir));
}

TEST_F(KvctlTest, Windows95PresetHasOneDisplayNamedDisplay) {
  std::string dir = newMachine("win95");
  json devices = parsed(kvctl(dir, {"--json", "devices"}));
  ASSERT_EQ(devices["devices"].size(), 1u);
  EXPECT_EQ(devices["devices"][0]["name"], "Display");
  EXPECT_EQ(devices["devices"][0]["escape"], 8889);
  ASSERT_EQ(kvctl(dir, {"refresh", "set", "60"}).status, 0);
  // The trace shows which system call carried the new rate on this preset, and the next check that
  // the rate took effect.
  EXPECT_NE(kvctl(dir, {"trace"}).out.find("ChangeDisplaySettingsA("), std::string::npos);
  EXPECT_EQ(parsed(kvctl(dir, {"--json", "refresh"}))["inEffect"], 60);
}

// The stored choice is still printed although the command ends in an error, so output and status
// are checked side by side.
TEST_F(KvctlTest, FailSafePresetAnswersFromTheStoredSettings) {
  std::string dir = newMachine("failsafe");
  Result run = kvctl(dir, {"refresh"});
  EXPECT_NE(run.out.find("Stored choice  75 Hz\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Source         the stored display settings (fail-safe boot)\n"), std::string::npos);
  EXPECT_NE(run.err.find("fail-safe boot"), std::string::npos);
  EXPECT_EQ(run.status, 19);  // the rates cannot be listed without the driver
  // No ExtEscape in the trace means that the driver was never asked, which fits the source line
  // that names the stored settings.
  EXPECT_EQ(kvctl(dir, {"trace"}).out.find("ExtEscape"), std::string::npos);
}

TEST_F(KvctlTest, TraceShowsTheLastCommandsCallsAndDecodedPackets) {
  std::string dir = newMachine();
  ASSERT_EQ(kvctl(dir, {"adjust", "b", "set", "4", "-2"}).status, 0);
  Result trace = kvctl(dir, {"trace"});
  // The recorded command includes the --machine option that the kvctl helper puts before the
  // test's own arguments.
  EXPECT_NE(trace.out.find("Trace of: kvctl --machine " + dir + " adjust b set 4 -2\n"), std::string::npos);
  EXPECT_NE(trace.out.find("IMonitorSettings::SetMonitorAdjustB(4,-2) = HAL_OK\n"), std::string::npos);
  // The packet's command line and its decoded pair are searched as one text, so the 4, -2 must
  // belong to this packet and not to another one in the trace.
  EXPECT_NE(trace.out.find("      command 17 \"moa0\"  status 0x0 -> 0x8000\n      pair (sent)  4, -2\n"),
            std::string::npos)
      << trace.out;
}

TEST_F(KvctlTest, GammaFromValueFileAndPlot) {
  std::string dir = newMachine();
  ASSERT_EQ(kvctl(dir, {"gamma", "set", "2.2,1.0,0.5"}).status, 0);
  json ramp = parsed(kvctl(dir, {"--json", "gamma"}))["ramp"];
  // The expected ramp is computed in the test by kvctl's own rampFromGamma, so this checks the way
  // through command, machine folder and JSON, not the formula.
  EXPECT_EQ(ramp, kvctl::rampToJson(kvctl::rampFromGamma(2.2, 1.0, 0.5)));

  std::string csv = "red,green,blue\n";
  // Red falls, green rises and blue stays at 7, so each channel can be told from the others: row 0
  // starts with 255 and row 200 has green 200.
  for (int i = 0; i < 256; ++i) csv += std::to_string(255 - i) + "," + std::to_string(i) + ",7\n";
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before kvctl opens it.
  std::ofstream(scratch_ + "/ramp.csv") << csv;
  ASSERT_EQ(kvctl(dir, {"gamma", "set", scratch_ + "/ramp.csv"}).status, 0);
  ramp = parsed(kvctl(dir, {"--json", "gamma"}))["ramp"];
  EXPECT_EQ(ramp["red"][0], 255);
  EXPECT_EQ(ramp["green"][200], 200);
  EXPECT_EQ(ramp["blue"][99], 7);

  // One row where 256 are needed: numbers in the right form, but too few of them to make a ramp.
  std::ofstream(scratch_ + "/short.csv") << "1,2,3\n";
  EXPECT_EQ(kvctl(dir, {"gamma", "set", scratch_ + "/short.csv"}).status, 7);

  // Without set or reset, --plot draws the ramp as it is and changes nothing.
  ASSERT_EQ(kvctl(dir, {"gamma", "--plot", scratch_ + "/ramp.svg"}).status, 0);
  std::string svg = readFile(scratch_ + "/ramp.svg");
  EXPECT_NE(svg.find("<polyline id=\"red\""), std::string::npos);
  EXPECT_NE(svg.find("<polyline id=\"blue\""), std::string::npos);

  ASSERT_EQ(kvctl(dir, {"gamma", "reset"}).status, 0);
  EXPECT_EQ(parsed(kvctl(dir, {"--json", "gamma"}))["ramp"], kvctl::rampToJson(kvctl::identityRamp()));
}

TEST_F(KvctlTest, ProfileSavedAndAppliedBringsTheSettingsBack) {
  std::string dir = newMachine();
  ASSERT_EQ(kvctl(dir, {"adjust", "a", "set", "2", "3"}).status, 0);
  ASSERT_EQ(kvctl(dir, {"gamma", "set", "1.8"}).status, 0);
  std::string profile = scratch_ + "/profile.json";
  ASSERT_EQ(kvctl(dir, {"profile", "save", profile}).status, 0);
  // The three settings are moved away from the saved values before the profile is applied;
  // otherwise the checks at the end would pass even if apply did nothing.
  ASSERT_EQ(kvctl(dir, {"refresh", "set", "60"}).status, 0);
  ASSERT_EQ(kvctl(dir, {"gamma", "reset"}).status, 0);
  ASSERT_EQ(kvctl(dir, {"adjust", "a", "set", "0", "0"}).status, 0);
  Result applied = kvctl(dir, {"profile", "apply", profile});
  ASSERT_EQ(applied.status, 0) << applied.err;
  // 75 is the rate the machine started with. The test never set it before saving, so the profile
  // must hold settings that were merely in effect.
  EXPECT_EQ(parsed(kvctl(dir, {"--json", "refresh"}))["stored"], 75);
  EXPECT_EQ(parsed(kvctl(dir, {"--json", "gamma"}))["ramp"], kvctl::rampToJson(kvctl::rampFromGamma(1.8, 1.8, 1.8)));
  EXPECT_EQ(parsed(kvctl(dir, {"--json", "adjust", "a"}))["first"], 2);
}

// Sets (or with null, unsets) an environment variable for the processes a
// test starts, and puts it back afterwards.
class Variable {
 public:
  Variable(const char* name, const char* value) : name_(name) {
    // The old value is read before the change and copied into a string, because the pointer from
    // getenv may no longer be valid after setenv.
    if (const char* old = getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~Variable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  // Only the pointer is kept, so the name must outlive the object; the uses below pass string
  // literals.
  const char* name_;
  // Empty means that the variable was not set, which differs from set to an empty string: the
  // destructor unsets it in the first case and restores "" in the second.
  std::optional<std::string> old_;
};

// One rule: only the default folder, ~/.kvctl/machine, is made on first use;
// a folder named by --machine or KVCTL_MACHINE must hold a machine.
TEST_F(KvctlTest, OnlyTheDefaultMachineFolderIsMadeOnFirstUse) {
  std::string home = scratch_ + "/home", typo = scratch_ + "/typo", work = scratch_ + "/work";
  // The parent folder is missing too, so a kvctl that made its home folder would leave a visible
  // "gone" behind.
  std::string gone = scratch_ + "/gone/x";
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(work);
  std::string noMachine = "there is no machine in " + typo;
  std::string make = "; make one with 'kvctl machine new " + typo +
                     "' (add --preset win95, failsafe or nodriver for another machine)\n";
  struct Case {
    const char* label;
    const char* home;      // HOME, or null for unset
    const char* variable;  // KVCTL_MACHINE, or null for unset
    std::vector<std::string> args;
    int status;
    std::string err;  // the first line of stderr
    bool made;        // whether ~/.kvctl/machine holds a machine afterwards
  };
  // The home and variable fields point into the strings above, so those must stay unchanged until
  // the loop is done. An empty KVCTL_MACHINE falls back to the default folder, but an empty
  // --machine is an error in the arguments and gives 2, not 8.
  const Case cases[] = {
      {"the default folder", home.c_str(), nullptr, {"devices"}, 0, "", true},
      {"an empty KVCTL_MACHINE counts as unset", home.c_str(), "", {"devices"}, 0, "", true},
      {"a typo in --machine", home.c_str(), nullptr, {"--machine", typo, "devices"}, 8,
       "kvctl: " + noMachine + make, false},
      {"a typo in KVCTL_MACHINE", home.c_str(), typo.c_str(), {"devices"}, 8,
       "kvctl: " + noMachine + " (named by KVCTL_MACHINE)" + make, false},
      {"an empty --machine", home.c_str(), nullptr, {"--machine", "", "devices"}, 2,
       "kvctl: --machine needs a folder (an empty name names none)\n", false},
      {"no HOME", nullptr, nullptr, {"devices"}, 8,
       "kvctl: there is no default machine folder, as HOME is not set; name one with --machine DIR or "
       "KVCTL_MACHINE=DIR\n",
       false},
      {"a HOME that is not there", gone.c_str(), nullptr, {"devices"}, 8,
       "kvctl: there is no default machine folder, as the home folder " + gone +
           " (HOME) does not exist; name one with --machine DIR or KVCTL_MACHINE=DIR\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Takes away the default folder made by an earlier case; otherwise "made" would be true for
    // the cases that must not make one.
    std::filesystem::remove_all(home + "/.kvctl");
    // Both objects live for one pass of the loop, so the test's own environment is back before the
    // next case starts.
    Variable homeVariable("HOME", c.home), machineVariable("KVCTL_MACHINE", c.variable);
    // Calls runKvctl directly, as the kvctl helper would add a --machine option. The empty work
    // folder is the current directory, so a folder made under a relative name would turn up there.
    Result run = kvctl_test::runKvctl(c.args, scratch_, {.cwd = work});
    EXPECT_EQ(run.status, c.status) << run.err;
    // Cuts stderr after its first newline. With no newline, find gives npos, npos + 1 wraps to 0
    // and the result is the empty string that the successful cases expect.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.err);
    EXPECT_EQ(std::filesystem::exists(home + "/.kvctl/machine/machine.json"), c.made);
    EXPECT_FALSE(std::filesystem::exists(typo));
    EXPECT_FALSE(std::filesystem::exists(scratch_ + "/gone")) << "a missing home was made";
    EXPECT_TRUE(std::filesystem::is_empty(work)) << "a folder was made in the current directory";
  }
}

// Loads and saves through the library inside the test process, with no command in between, so any
// difference in the files comes from reading and writing alone.
TEST_F(KvctlTest, MachineFolderLoadsAndSavesUnchanged) {
  for (const std::string& preset : kvctl::presetNames()) {
    SCOPED_TRACE(preset);
    std::string dir = newMachine(preset, preset);
    // Both files are read before the load because the save writes over them in the same folder.
    std::string description = readFile(dir + "/machine.json"), registry = readFile(dir + "/registry.reg");
    std::unique_ptr<emu::Machine> machine;
    std::string loadedPreset, error;
    ASSERT_TRUE(kvctl::loadMachineFolder(dir, machine, &loadedPreset, &error)) << error;
    EXPECT_EQ(loadedPreset, preset);
    // The preset name that the load reported is handed back to the save. The comparison below is
    // byte for byte, so order and layout must survive as well as the values.
    ASSERT_TRUE(kvctl::saveMachineFolder(dir, *machine, loadedPreset, &error)) << error;
    EXPECT_EQ(readFile(dir + "/machine.json"), description);
    EXPECT_EQ(readFile(dir + "/registry.reg"), registry);
  }
}

}  // namespace
