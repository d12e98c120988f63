// Usage errors: one message in kvctl's words, the command's usage line and
// where its help is; failures under --json as one JSON object on stderr;
// the exit statuses listed once; --version.
#include <nlohmann/json.hpp>

#include "run_kvctl.h"

namespace {

using kvctl_test::KvctlTest;
using kvctl_test::Result;
using nlohmann::json;

// Stderr is compared as a whole, so a second message, a missing usage line or a pointer to another
// command's help fails the case. Status 2 and an empty stdout hold for the whole table.
TEST_F(KvctlTest, UsageErrorsAreOneMessageTheUsageLineAndAPointer) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
    const char* usage;  // after "Usage: kvctl "
    // Empty where no command was recognised; the usage line is then the program's own.
    const char* command;
  };
  // An option's error is told with the usage of the command it was given to, even when the option
  // stands before it: "--wait abc devices" points to devices. The empty list still runs with the
  // machine folder that kvctl() passes, so it shows a command line with options but no command.
  const Case cases[] = {
      {{"refresh", "set", "85", "90"}, "unexpected argument \"90\"", "refresh set [OPTIONS] RATE", "refresh set"},
      {{"--wait", "abc", "devices"}, "--wait must be a whole number of seconds from 0 to 3600, not \"abc\"",
       "devices [OPTIONS]", "devices"},
      {{"mode", "set", "800x600", "--confirm", "9999"},
       "--confirm must be a whole number of seconds from 1 to 3600, not \"9999\"", "mode set [OPTIONS] MODE",
       "mode set"},
      {{"mode", "set", "800x600", "--confirm"}, "--confirm needs a value", "mode set [OPTIONS] MODE", "mode set"},
      {{"gamma", "set"}, "the argument SOURCE is missing", "gamma set [OPTIONS] SOURCE", "gamma set"},
      {{"adjust"}, "'kvctl adjust' needs one of its commands: a, b", "adjust [OPTIONS] SUBCOMMAND", "adjust"},
      {{"--device", "1", "--device", "2", "mode"}, "--device is given more than once", "mode [OPTIONS] [SUBCOMMAND]",
       "mode"},
      {{"machine", "new", "x", "--preset", "foo"},
       "--preset must be one of default, win95, failsafe, nodriver, not \"foo\"", "machine new [OPTIONS] DIR",
       "machine new"},
      {{"nonsense"}, "unknown command \"nonsense\"", "[OPTIONS] SUBCOMMAND", ""},
      {{}, "give a command", "[OPTIONS] SUBCOMMAND", ""},
      {{"mode", "set", "800y600"},
       "the mode must be WIDTHxHEIGHT or WIDTHxHEIGHTxBPP (for example 1024x768x16), not \"800y600\"",
       "mode set [OPTIONS] MODE", "mode set"},
  };
  std::string dir = newMachine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Result run = kvctl(dir, c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // The space is added only before a command: "gamma set" gives "kvctl gamma set", and an empty
    // one gives plain "kvctl", so the pointer reads "Run 'kvctl --help'".
    std::string command = std::string("kvctl") + (*c.command ? " " : "") + c.command;
    EXPECT_EQ(run.err, std::string("kvctl: ") + c.message + "\nUsage: kvctl " + c.usage + "\nRun '" + command +
                           " --help' for its options and arguments.\n");
  }
}

TEST_F(KvctlTest, FailuresUnderJsonAreOneJsonObjectOnStderr) {
  struct Case {
    std::vector<std::string> args;
    int status;
    // Compared whole, so an extra field fails too. Usage errors (status 2) carry "usage"; the
    // refusals with status 5 and 4 do not. The message stands without the "kvctl: " prefix of
    // plain text.
    json error;
  };
  // In the third row --json comes after the command and its argument, and must work there as well.
  const Case cases[] = {
      {{"--json", "nonsense"}, 2,
       {{"error", "unknown command \"nonsense\""}, {"status", 2}, {"usage", "kvctl [OPTIONS] SUBCOMMAND"}}},
      {{"--json", "refresh", "set", "fast"}, 2,
       {{"error", "the refresh rate must be a number of hertz from 1 to 255, \"default\" or \"optimal\", not \"fast\""},
        {"status", 2},
        {"usage", "kvctl refresh set [OPTIONS] RATE"}}},
      {{"refresh", "set", "70", "--json"}, 5,
       {{"error", "70 Hz is not offered for the mode in effect on \\\\.\\Display1 (offered: 60, 75, 85); nothing was "
                  "changed (add --force to try it)"},
        {"status", 5}}},
      {{"--json", "--device", "9", "mode"}, 4,
       {{"error", "there is no display device \"9\"; the devices are \\\\.\\Display1, \\\\.\\Display2 (see 'kvctl "
                  "devices')"},
        {"status", 4}}},
  };
  std::string dir = newMachine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error.dump());
    Result run = kvctl(dir, c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    // Needed before the next check: for an empty text size() - 1 wraps round to npos, which is
    // also what find() returns, so the two would compare equal.
    ASSERT_FALSE(run.err.empty());
    // The first line break must be the last character, which makes the output exactly one line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    // With exceptions off, text that is not JSON parses to a discarded value; that differs from
    // the expected object, so the case fails with the text shown and the loop goes on.
    EXPECT_EQ(json::parse(run.err, nullptr, false), c.error) << run.err;
  }
}

TEST_F(KvctlTest, ExitStatusesAreListedOnlyInTheMainHelp) {
  struct Case {
    std::vector<std::string> args;
    bool table;
  };
  const Case cases[] = {{{"--help"}, true},
                        {{"modes", "--help"}, false},
                        {{"gamma", "set", "--help"}, false},
                        {{"adjust", "--help"}, false}};
  std::string dir = newMachine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    Result run = kvctl(dir, c.args);
    EXPECT_EQ(run.status, 0);
    // One row stands for the whole table of statuses. Comparing with c.table checks both ways: the
    // main help must have the row, the help of a command must not.
    EXPECT_EQ(run.out.find("  19  Windows runs in fail-safe boot\n") != std::string::npos, c.table) << run.out;
    const std::string pointer = "\n\nExit status: see 'kvctl --help'.\n";
    // The size is compared first because the subtraction would wrap round for an output shorter
    // than the pointer, and compare() throws for a position past the end.
    bool endsWithPointer = run.out.size() > pointer.size() &&
                           run.out.compare(run.out.size() - pointer.size(), pointer.size(), pointer) == 0;
    EXPECT_EQ(endsWithPointer, !c.table) << run.out;
  }
}

// Run without a machine folder, unlike the other tests here: the version must be told with no
// device state to read.
TEST_F(KvctlTest, VersionIsTheProductVersion) {
  Result run = kvctl_test::runKvctl({"--version"}, scratch_);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "kvctl 2.00.1\n");
  EXPECT_EQ(run.err, "");
}

}  // namespace
