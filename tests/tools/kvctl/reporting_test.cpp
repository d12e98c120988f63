// What kvctl reports: the rate a special choice resolved to, unknown values
// as null, the fail-safe note, the modes with their rates, counts as
// numbers, a mode already in effect, an ambiguous device name.
#include <nlohmann/json.hpp>

#include "run_kvctl.h"

namespace {

using kvctl_test::KvctlTest;
using kvctl_test::parsed;
using kvctl_test::Result;
using nlohmann::json;

// Tests compare this with the whole of stderr, so a second copy of the note, or other text beside
// it, fails them.
const char kFailSafeNote[] =
    "kvctl: note: Windows runs in fail-safe boot; settings come from the stored values and the display driver is "
    "not asked\n";

// "optimal" and "default" leave the choice to the system; the emulated one
// takes the lowest rate of the mode. kvctl says the rate the library then
// reports in effect.
TEST_F(KvctlTest, SpecialRateChoiceSaysTheRateItResolvedTo) {
  // `stored` is JSON because it is compared with its type: Display1 keeps the word "optimal",
  // while Display2 answers the same choice with the number 60, the rate in effect.
  struct Case {
    const char* device;
    const char* rate;
    const char* out;
    json stored;
  };
  const Case cases[] = {
      {"Display1", "optimal", "Refresh rate of \\\\.\\Display1 is now optimal (60 Hz in effect).\n", "optimal"},
      {"Display1", "default", "Refresh rate of \\\\.\\Display1 is now default (60 Hz in effect).\n", "default"},
      {"Display2", "optimal", "Refresh rate of \\\\.\\Display2 is now optimal (60 Hz in effect).\n", 60},
      {"Display1", "85", "Refresh rate of \\\\.\\Display1 is now 85 Hz.\n", 85},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + c.rate);
    // The case's index names its folder ("m0", "m1", ...), so a choice stored by one case can't
    // reach the next. The subtraction needs `c` to be a reference into `cases`; a copy would have
    // an unrelated address.
    std::string dir = newMachine("default", "m" + std::to_string(&c - cases));
    Result run = kvctl(dir, {"--device", c.device, "refresh", "set", c.rate});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
    json after = parsed(kvctl(dir, {"--json", "--device", c.device, "refresh"}));
    EXPECT_EQ(after["stored"], c.stored);
    // Only the literal "85" expects 85 here; both special choices resolve to 60 on either display.
    EXPECT_EQ(after["inEffect"], std::string(c.rate) == "85" ? 85 : 60);
    // The same choice is set once more on the same folder, this time for the JSON answer, which
    // must name the resolved rate just as the plain text did.
    json set = parsed(kvctl(dir, {"--json", "--device", c.device, "refresh", "set", c.rate}));
    EXPECT_EQ(set["inEffect"], std::string(c.rate) == "85" ? 85 : 60);
  }
}

// After a change kvctl reads back what the system has in effect, and
// reports that (a real system may show another depth or rate than asked).
TEST_F(KvctlTest, AChangeReportsWhatIsInEffectAfterIt) {
  std::string dir = newMachine();
  // The 75 below is the rate that belongs to 800x600x16. Objects are compared whole, so an added
  // or missing key in `modeInEffect` fails too.
  json mode = parsed(kvctl(dir, {"--json", "mode", "set", "800x600x16"}));
  EXPECT_EQ(mode["modeInEffect"], json({{"width", 800}, {"height", 600}, {"bitsPerPixel", 16}}));
  EXPECT_EQ(mode["rateInEffect"], 75);
  // This runs in the 800x600 mode set just before, so the viewport asked for is smaller than the
  // mode.
  json viewport = parsed(kvctl(dir, {"--json", "viewport", "set", "640x480", "--force"}));
  EXPECT_EQ(viewport["sizeInEffect"], json({{"width", 640}, {"height", 480}}));
}

TEST_F(KvctlTest, FailSafeRateInEffectIsNullInJson) {
  std::string dir = newMachine("failsafe");
  Result run = kvctl(dir, {"--json", "refresh"});
  // The status is not 0, yet the object must still be on stdout: `parsed` reads only that stream.
  // The stored 75 stays known although the rate in effect is not.
  EXPECT_EQ(run.status, 19);
  json j = parsed(run);
  EXPECT_EQ(j["inEffect"], nullptr);
  EXPECT_EQ(j["stored"], 75);
  EXPECT_EQ(j["fromStoredSettings"], true);
}

TEST_F(KvctlTest, EveryDeviceCommandInFailSafeBootNotesItOnce) {
  // These commands only read, so one folder serves them all. They end with 0 in fail-safe boot,
  // while `refresh` ends with 19 there.
  const std::vector<std::vector<std::string>> cases = {{"devices"}, {"mode"}, {"modes"}};
  std::string dir = newMachine("failsafe");
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0]);
    Result run = kvctl(dir, args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, kFailSafeNote);
  }
}

// A machine whose system lists 1280x1024 without 85 Hz on the primary.
std::string withoutTopRate(KvctlTest& test, const std::string& dir) {
  json description = json::parse(kvctl_test::readFile(dir + "/machine.json"));
  // A reference into `description`: assigning to it below changes the document that is then
  // written back. Entry 0 is the primary display.
  json& modes = description["displays"][0]["modes"];
  json kept = json::array();
  for (const json& m : modes) {
    // The depth is not looked at, so 85 Hz goes from 1280x1024 at every colour depth. The entries
    // kept are gathered in a new array, as erasing from the one being walked would upset the loop.
    if (!(m["width"] == 1280 && m["refresh"] == 85)) kept.push_back(m);
  }
  modes = kept;
  kvctl_test::writeFile(dir + "/machine.json", description.dump(2) + "\n");
  (void)test;
  // The folder is handed back so that the call can wrap `newMachine()`. The edit has to be on disk
  // before the first command that should see it.
  return dir;
}

TEST_F(KvctlTest, ModesAreListedOnceWithTheirRates) {
  std::string dir = withoutTopRate(*this, newMachine());
  json j = parsed(kvctl(dir, {"--json", "modes"}));
  // Four sizes at three depths make 12 entries, however many rates each has. They are ordered by
  // depth, then by size, so index 6 is the third size of the second depth: 4 + 2.
  ASSERT_EQ(j["modes"].size(), 12u);
  struct Case {
    size_t index;
    json entry;
  };
  const Case cases[] = {
      {0, {{"width", 640}, {"height", 480}, {"bitsPerPixel", 8}, {"rates", {60, 75, 85}}, {"current", false}}},
      {6, {{"width", 1024}, {"height", 768}, {"bitsPerPixel", 16}, {"rates", {60, 75, 85}}, {"current", true}}},
      {7, {{"width", 1280}, {"height", 1024}, {"bitsPerPixel", 16}, {"rates", {60, 75}}, {"current", false}}},
  };
  for (const Case& c : cases) EXPECT_EQ(j["modes"][c.index], c.entry);
  Result text = kvctl(dir, {"modes"});
  // Compares the table up to and including the 1024x768x16 row: the inner search finds the row,
  // the outer one its line end, and + 1 keeps that newline. Without such a row both searches give
  // npos, npos + 1 wraps to 0, and the empty text fails the comparison.
  EXPECT_EQ(text.out.substr(0, text.out.find('\n', text.out.find("1024x768x16")) + 1),
            "MODE          COLOURS               RATES (Hz)  IN EFFECT\n"
            "640x480x8     256 colours           60, 75, 85\n"
            "800x600x8     256 colours           60, 75, 85\n"
            "1024x768x8    256 colours           60, 75, 85\n"
            "1280x1024x8   256 colours           60, 75\n"
            "640x480x16    65536 colours         60, 75, 85\n"
            "800x600x16    65536 colours         60, 75, 85\n"
            "1024x768x16   65536 colours         60, 75, 85  yes\n");
}

TEST_F(KvctlTest, InfoCountsAreNumbersInJson) {
  std::string dir = newMachine();
  json info = parsed(kvctl(dir, {"--json", "info"}))["info"];
  // `value` is JSON so that the type counts: the number 4 is not equal to the string "4". Versions
  // such as "1.00" must stay strings, as a number would lose the trailing zeros.
  struct Case {
    const char* key;
    json value;
  };
  const Case cases[] = {{"memoryMegabytes", 4},      {"value1", 4},   {"value2", 10},
                        {"file1Size", 71232},        {"file2Size", 148480},
                        {"file1Version", "4.10.01.2222"}, {"text2", "1.00"}};
  for (const Case& c : cases) EXPECT_EQ(info[c.key], c.value) << c.key;
}

TEST_F(KvctlTest, ModeAlreadyInEffectIsNotSetAgain) {
  std::string dir = newMachine();
  // No depth is given, so the one in effect completes the mode to 1024x768x16, which is then found
  // to be set already.
  Result run = kvctl(dir, {"mode", "set", "1024x768"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "Mode of \\\\.\\Display1 is already 1024x768x16; nothing was changed.\n");
  // The trace must be read before the next `mode set` runs, since it tells of the last such
  // command.
  EXPECT_EQ(kvctl(dir, {"trace"}).out.find("SetMode"), std::string::npos);
  EXPECT_EQ(parsed(kvctl(dir, {"--json", "mode", "set", "1024x768x16"}))["changed"], false);
  // The counterpart: a mode that differs does report a change, so `changed` is not simply false.
  EXPECT_EQ(parsed(kvctl(dir, {"--json", "mode", "set", "800x600x16"}))["changed"], true);
}

TEST_F(KvctlTest, DeviceNamedDisplayIsOnlyTheOneOfASystemWithoutAList) {
  // With a device list, "Display" is not taken as a short form of Display1 and ends with status 4.
  // On the win95 preset the same name is accepted without a word on stderr.
  struct Case {
    const char* preset;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"default", 4,
       "kvctl: there is no display device \"Display\"; the devices are \\\\.\\Display1, \\\\.\\Display2 "
       "(see 'kvctl devices')\n"},
      {"win95", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset);
    std::string dir = newMachine(c.preset, c.preset);
    Result run = kvctl(dir, {"--device", "Display", "mode"});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
  }
}

// Paths, device names and arguments in the system's code page ("\xFC" is
// u-umlaut in Windows-1252) are no UTF-8: JSON shows such a byte as U+FFFD,
// plain text as it is, and the command's own status stands.
TEST_F(KvctlTest, TextsThatAreNotUtf8AreShownAndEndNoCommand) {
  // The literals are split before "fung" because a hex escape takes in every hex digit that
  // follows, and "f" is one.
  const std::string latin = "Pr\xFC" "fung", shown = "Pr\xEF\xBF\xBD" "fung";
  std::string dir = newMachine("default", latin);
  // The folder made above, spelled as JSON output shows it. `dir` keeps the raw byte, which is
  // what plain text and the file system use.
  std::string shownDir = scratch_ + "/" + shown;
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out, err;
  };
  // With --json a failure's object goes to stderr and stdout stays empty, as the first two cases
  // expect. The third has no --json, so its path comes back with the raw byte.
  const Case cases[] = {
      {{"--json", "--machine", scratch_ + "/none-" + latin, "devices"}, 8, "",
       "{\"error\":\"there is no machine in " + scratch_ + "/none-" + shown + "; make one with 'kvctl machine new " +
           scratch_ + "/none-" + shown + "' (add --preset win95, failsafe or nodriver for another machine)\",\"status\":8}\n"},
      {{"--json", "--machine", dir, "--device", latin, "show"}, 4, "",
       "{\"error\":\"there is no display device \\\"" + shown + "\\\"; the devices are \\\\\\\\.\\\\Display1, "
       "\\\\\\\\.\\\\Display2 (see 'kvctl devices')\",\"status\":4}\n"},
      {{"--machine", dir, "gamma", "set", "2", "--plot", dir + "/" + latin + ".svg"}, 0,
       "Gamma ramp of \\\\.\\Display1 set.\nPlot written to " + dir + "/" + latin + ".svg.\n", ""},
      {{"--json", "--machine", dir, "machine", "new", dir + "/" + latin}, 0,
       "{\n  \"machine\": \"" + shownDir + "/" + shown + "\",\n  \"preset\": \"default\"\n}\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    // `runKvctl` is called directly because each case brings its own --machine; the fixture's
    // `kvctl` would put another in front.
    Result run = kvctl_test::runKvctl(c.args, scratch_);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
  // A profile records the folder it was saved in; the trace, the command line.
  Result saved = kvctl(dir, {"profile", "save", scratch_ + "/p.json"});
  EXPECT_EQ(saved.status, 0) << saved.err;
  // `json::parse` throws on invalid UTF-8, so this also shows that the profile file itself is
  // valid.
  EXPECT_EQ(json::parse(kvctl_test::readFile(scratch_ + "/p.json"))["savedOn"]["machine"], shownDir);
  // Applied where it was saved: no note that it was saved elsewhere.
  Result applied = kvctl(dir, {"profile", "apply", scratch_ + "/p.json"});
  EXPECT_EQ(applied.status, 0);
  EXPECT_EQ(applied.err, "");
  json trace = parsed(kvctl(dir, {"--json", "trace"}));
  // The command recorded is the apply, not the `trace` run that prints it.
  EXPECT_EQ(trace["command"], "kvctl --machine " + shownDir + " profile apply " + scratch_ + "/p.json");
}

}  // namespace
