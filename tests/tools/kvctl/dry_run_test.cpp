// --dry-run on every changing command: the report of what would be called,
// sent and written, and a machine folder left exactly as it was.
#include <nlohmann/json.hpp>

#include "dry_run.h"
#include "run_kvctl.h"

namespace {

using kvctl_test::KvctlTest;
using kvctl_test::readFile;
using kvctl_test::Result;
using nlohmann::json;

// Compares a machine folder before and after a --dry-run and checks the report that the command
// prints in place of making the change. usedMachine() prepares a folder whose files have settled,
// and folder() joins their contents into one string, so a single comparison covers them all. The
// tests go from the general rule, through the exact text and JSON of a report, to the refusal on a
// reading command and a report built directly without a rehearsal.
class DryRunTest : public KvctlTest {
 protected:
  // A default machine on which one command has run (so its trace and the
  // library's record of the last display opened exist).
  std::string usedMachine(const std::string& name) {
    std::string dir = newMachine("default", name);
    // A changing command that changes no setting: what the library records
    // of its own on opening a display is then saved.
    EXPECT_EQ(kvctl(dir, {"refresh", "set", "75"}).status, 0);
    return dir;
  }
  std::string folder(const std::string& dir) {
    // The trace is included, so a dry run that recorded its rehearsed calls there would count as a
    // change.
    return readFile(dir + "/machine.json") + readFile(dir + "/registry.reg") + readFile(dir + "/trace.json");
  }
};

TEST_F(DryRunTest, EveryChangingCommandChangesNothing) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* firstCall;  // the first line after "The command would call:"
  };
  // The forced 70 Hz row fails in the rehearsal with HAL_MODE_FAILED and must exit with 11, so a
  // dry run passes on the failure it foresees. PLOT and PROFILE stand for paths known only at run
  // time. The rows with --confirm must finish without a question being answered.
  const Case cases[] = {
      {{"mode", "set", "800x600"}, 0, "IDisplayModes::SetMode(800,600,16) = HAL_OK"},
      {{"mode", "set", "800x600", "--rate", "85", "--confirm", "5"}, 0, "IDisplayModes::SetMode(800,600,16) = HAL_OK"},
      {{"viewport", "set", "800x600", "--origin", "1", "2"}, 0, "IViewport::SetViewportSize(800,600) = HAL_OK"},
      {{"refresh", "set", "85"}, 0, "IMonitorSettings::SetRefreshRate(85) = HAL_OK"},
      {{"refresh", "set", "70", "--force"}, 11, "IMonitorSettings::SetRefreshRate(70) = HAL_MODE_FAILED"},
      {{"refresh", "reset"}, 0, "IMonitorSettings::ResetRefreshRate = HAL_OK"},
      {{"adjust", "a", "set", "3", "4"}, 0, "IMonitorSettings::SetMonitorAdjustA(3,4) = HAL_OK"},
      {{"gamma", "set", "2.0", "--plot", "PLOT"}, 0, "IGammaRamp::SetGammaRamp = HAL_OK"},
      {{"gamma", "reset"}, 0, "IGammaRamp::ResetGammaRamp = HAL_OK"},
      {{"profile", "apply", "PROFILE", "--confirm", "5"}, 0, "IDisplayModes::SetMode(800,600,16) = HAL_OK"},
  };
  // A profile of another mode to apply.
  std::string profile = scratch_ + "/profile.json", source = newMachine("default", "source");
  // The profile has to hold a mode other than the fresh 1024x768, so that applying it starts with
  // the SetMode call its row expects.
  ASSERT_EQ(kvctl(source, {"mode", "set", "800x600"}).status, 0);
  ASSERT_EQ(kvctl(source, {"profile", "save", profile}).status, 0);
  for (const Case& c : cases) {
    std::string label;
    for (const auto& a : c.args) label += a + " ";
    SCOPED_TRACE(label);
    std::string dir = usedMachine("m" + std::to_string(&c - cases));
    // The contents are read after usedMachine() has run its command, since that command itself
    // writes to the folder.
    std::string before = folder(dir), plot = scratch_ + "/plot" + std::to_string(&c - cases) + ".svg";
    std::vector<std::string> args = c.args;
    for (std::string& a : args) {
      // Only an argument equal to the whole word is replaced, in a copy, so the table itself stays
      // as it is.
      if (a == "PLOT") a = plot;
      if (a == "PROFILE") a = profile;
    }
    args.push_back("--dry-run");
    Result run = kvctl(dir, args);
    EXPECT_EQ(run.status, c.status) << run.err;
    // rfind with position 0 matches only at the very start, so this checks the heading and first
    // call and leaves the rest of the report free.
    EXPECT_EQ(run.out.rfind("Dry run on \\\\.\\Display1: nothing was changed.\nThe command would call:\n  " +
                                std::string(c.firstCall) + "\n", 0),
              0u)
        << run.out;
    EXPECT_EQ(folder(dir), before);
    // The plot lies outside the machine folder, so the comparison above would not notice it being
    // written.
    EXPECT_FALSE(std::filesystem::exists(plot));
  }
}

TEST_F(DryRunTest, ReportSaysWhatWouldBeSentAndWritten) {
  std::string dir = usedMachine("m");
  const std::string key = "HKLM\\System\\CurrentControlSet\\Services\\Class\\Display\\0000\\Modes\\16\\1024,768";
  Result run = kvctl(dir, {"refresh", "set", "85", "--dry-run"});
  EXPECT_EQ(run.status, 0) << run.err;
  // The size 16 passed to RegSetValueExA agrees with the sixteen bytes in the registry.reg line.
  // System calls are indented under the library call that makes them, and machine.json changes are
  // named by their JSON path, without values.
  EXPECT_EQ(run.out,
            "Dry run on \\\\.\\Display1: nothing was changed.\n"
            "The command would call:\n"
            "  IMonitorSettings::SetRefreshRate(85) = HAL_OK\n"
            "    RegSetValueExA(" + key + ",\"RefreshRate\",REG_SZ,16)=0\n"
            "    ChangeDisplaySettingsExA(\"\\\\.\\Display1\",{0x400000,0x0x0@85},0x1)=0\n"
            "It would write:\n"
            "  registry.reg: + [HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Class\\Display\\0000\\Modes"
            "\\16\\1024,768] \"RefreshRate\"=hex(1):38,35,00,00,00,00,00,00,00,00,00,00,00,00,00,00\n"
            "  machine.json: /displays/0/currentMode/refresh\n"
            "  machine.json: /displays/0/driver/state/currentMode/refresh\n"
            "  machine.json: /displays/0/driver/state/refreshInEffect\n"
            "  machine.json: /displays/0/registryMode/refresh\n");
  json j = json::parse(kvctl(dir, {"--json", "gamma", "set", "2.0", "--plot", "g.svg", "--dry-run"}).out);
  EXPECT_EQ(j["dryRun"], true);
  EXPECT_EQ(j["calls"][0]["call"], "IGammaRamp::SetGammaRamp");
  // In JSON, the system calls are nested in the library call that caused them, as the deeper
  // indent shows in the text.
  EXPECT_EQ(j["calls"][0]["system"][0], "ExtEscape(\\\\.\\Display1,8889,1036,1036)=1");
  EXPECT_EQ(j["writes"].back(), "machine.json: /displays/0/driver/state/gammaTable");
  EXPECT_EQ(j["files"], json({"g.svg"}));
}

TEST_F(DryRunTest, OnlyChangingCommandsTakeIt) {
  std::string dir = usedMachine("m");
  // Without "set" this only reads the rate, so the option is rejected as unknown, with the usage
  // status 2.
  Result run = kvctl(dir, {"refresh", "--dry-run"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.rfind("kvctl: unknown option \"--dry-run\"\n", 0), 0u) << run.err;
}

// On the real system the changing calls are not made: the report names them.
TEST_F(DryRunTest, ReportWithoutARehearsalNamesTheCallsNotMade) {
  // The null pointer takes the place of a rehearsal's outcome, so this calls the report function
  // directly and needs no machine folder.
  kvctl::DryRunReport report =
      kvctl::dryRunReport("\\\\.\\Display1", nullptr, {"IMonitorSettings::SetRefreshRate(85)"}, {"g.svg"});
  EXPECT_EQ(report.text,
            "Dry run on \\\\.\\Display1: nothing was changed.\n"
            "The command would call:\n"
            "  IMonitorSettings::SetRefreshRate(85)\n"
            "What the library would write is known only once it runs.\n"
            "It would write the file g.svg.\n");
  // Result, system calls and writes must be null, not empty: an empty list would claim that
  // nothing would be called or written, whereas here it is unknown.
  EXPECT_EQ(report.json["calls"], json::array({{{"call", "IMonitorSettings::SetRefreshRate(85)"},
                                                {"result", nullptr},
                                                {"system", nullptr}}}));
  EXPECT_EQ(report.json["writes"], nullptr);
}

}  // namespace
