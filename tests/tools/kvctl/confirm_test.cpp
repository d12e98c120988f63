// The --confirm question: on every changing command that can be undone,
// asked once for a mode and rate together; at a terminal, what is typed
// without Enter before the time runs out is not left for the shell.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "gamma_file.h"
#include "run_kvctl.h"

namespace {

using kvctl_test::KvctlTest;
using kvctl_test::parsed;
using kvctl_test::Process;
using kvctl_test::Result;
using nlohmann::json;

// Runs kvctl as a separate process on throwaway machine folders and checks whether a change made
// with --confirm stays or is undone. Most cases take a snapshot with state(), run the command, and
// compare a second snapshot with the first. Stdin decides how the question ends: without a
// terminal it is refused at once, while a test terminal lets a case type an answer, send a signal
// at the prompt or let the time run out. The tests that go through several cases give each one its
// own folder, so no change carries over to the next.
class ConfirmTest : public KvctlTest {
 protected:
  // What the cases look at: viewport, gamma ramp, mode and rate in effect of the primary.
  json state(const std::string& dir) {
    // Each query is a kvctl run of its own, so the snapshot shows what was saved in the folder,
    // not what a running command held in memory.
    json viewport = parsed(kvctl(dir, {"--json", "viewport"}));
    json refresh = parsed(kvctl(dir, {"--json", "refresh"}));
    // Only the first number of adjustment A is kept: after "adjust a set 2 3" the snapshot holds
    // 2.
    return {{"size", viewport["size"]},
            {"origin", viewport["origin"]},
            {"ramp", parsed(kvctl(dir, {"--json", "gamma"}))["ramp"]},
            {"mode", refresh["mode"]},
            {"inEffect", refresh["inEffect"]},
            {"adjustA", parsed(kvctl(dir, {"--json", "adjust", "a"}))["first"]}};
  }
};

TEST_F(ConfirmTest, EveryChangeThatCanBeUndoneAsksAndIsRestoredUnlessKept) {
  // A profile with a mode, rate, geometry and ramp of its own.
  std::string source = newMachine("default", "source"), profile = scratch_ + "/profile.json";
  // The save has to come last, since the profile records the settings the three commands before it
  // have made.
  for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
           {"mode", "set", "800x600", "--rate", "85"}, {"adjust", "a", "set", "2", "3"}, {"gamma", "set", "1.8"},
           {"profile", "save", profile}}) {
    ASSERT_EQ(kvctl(source, args).status, 0) << args[0];
  }
  struct Case {
    std::vector<std::string> args;
    std::string what;  // in the message of the change not kept
    // Holds whole top-level keys of state(), because they are merged over the fresh snapshot. The
    // 1024x768 row lists only the rate, as that mode is already in effect on a fresh machine; the
    // 800x600 mode rows list the viewport size too, because it follows the mode.
    json kept;         // what differs from the fresh machine when kept
  };
  const Case cases[] = {
      {{"profile", "apply", profile}, "the settings of " + profile,
       {{"mode", {{"width", 800}, {"height", 600}, {"bitsPerPixel", 16}}},
        {"size", {{"width", 800}, {"height", 600}}},
        {"inEffect", 85},
        {"adjustA", 2},
        {"ramp", kvctl::rampToJson(kvctl::rampFromGamma(1.8, 1.8, 1.8))}}},
      {{"viewport", "set", "800x600"}, "the viewport size 800x600", {{"size", {{"width", 800}, {"height", 600}}}}},
      {{"viewport", "set", "--origin", "5", "6"}, "the viewport origin 5, 6",
       {{"origin", {{"first", 5}, {"second", 6}}}}},
      {{"gamma", "set", "2.0"}, "the new gamma ramp",
       {{"ramp", kvctl::rampToJson(kvctl::rampFromGamma(2.0, 2.0, 2.0))}}},
      {{"mode", "set", "800x600", "--rate", "85"}, "800x600x16 at 85 Hz",
       {{"mode", {{"width", 800}, {"height", 600}, {"bitsPerPixel", 16}}},
        {"inEffect", 85},
        {"size", {{"width", 800}, {"height", 600}}}}},
      {{"mode", "set", "1024x768", "--rate", "60"}, "1024x768x16 at 60 Hz", {{"inEffect", 60}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The index comes from the element's address, so c must stay a reference into the array; a
    // copy would give a meaningless difference.
    std::string dir = newMachine("default", "m" + std::to_string(&c - cases));
    json fresh = state(dir);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--confirm", "5"});
    Result restored = kvctl(dir, args);
    EXPECT_EQ(restored.status, 6) << restored.err;
    std::string err = restored.err;
    if (c.args[0] == "profile") {  // saved on the machine "source": noted first
      EXPECT_EQ(err.rfind("kvctl: note: the profile was saved on the machine ", 0), 0u) << err;
      // Cuts the note up to and including its newline. Without a newline, find gives npos, npos +
      // 1 wraps to 0 and nothing is erased, so the comparison below fails with the full text.
      err.erase(0, err.find('\n') + 1);
    }
    EXPECT_EQ(err, "kvctl: nobody can answer (stdin is not a terminal); restoring. Add --yes to keep the "
                            "change.\nkvctl: the change to " + c.what +
                                " was not confirmed; the previous setting is back\n");
    EXPECT_EQ(state(dir), fresh);
    // The arguments still contain --confirm 5, so this run shows that --yes settles the question.
    // It uses the same folder, which the check above has just shown to be back in its fresh state.
    args.insert(args.begin(), "--yes");
    Result kept = kvctl(dir, args);
    EXPECT_EQ(kept.status, 0) << kept.err;
    json wanted = fresh;
    // update replaces top-level keys whole and leaves the rest at their fresh values, so a setting
    // that changed without being listed in the case fails the comparison too.
    wanted.update(c.kept);
    EXPECT_EQ(state(dir), wanted);
  }
}

TEST_F(ConfirmTest, ASignalAtTheQuestionIsANoAndPutsThePreviousSettingBack) {
  std::string source = newMachine("default", "source"), profile = scratch_ + "/profile.json";
  ASSERT_EQ(kvctl(source, {"mode", "set", "800x600", "--rate", "85"}).status, 0);
  ASSERT_EQ(kvctl(source, {"profile", "save", profile}).status, 0);
  struct Case {
    std::vector<std::string> args;
    int signal;
    std::string name, what;
  };
  const Case cases[] = {
      {{"refresh", "set", "85"}, SIGINT, "SIGINT", "85 Hz"},
      {{"mode", "set", "800x600"}, SIGTERM, "SIGTERM", "800x600x16"},
      {{"viewport", "set", "800x600"}, SIGHUP, "SIGHUP", "the viewport size 800x600"},
      {{"gamma", "set", "2.0"}, SIGINT, "SIGINT", "the new gamma ramp"},
      {{"profile", "apply", profile}, SIGTERM, "SIGTERM", "the settings of " + profile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.name);
    std::string dir = newMachine("default", "m" + std::to_string(&c - cases));
    json fresh = state(dir);
    kvctl_test::Terminal terminal;
    std::vector<std::string> args = {"--machine", dir};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Thirty seconds leaves ample time for the signal, not the timeout, to end the question.
    args.insert(args.end(), {"--confirm", "30"});
    Process prompt(args, scratch_, {.stdinPath = terminal.path(), .name = std::to_string(&c - cases)});
    // The signal may be sent only once the prompt is out; earlier, it could hit kvctl before it
    // has made the change or begun to ask.
    ASSERT_TRUE(prompt.waitForError("Keep it? [y/N]"));
    prompt.signal(c.signal);
    Result run = prompt.wait();
    EXPECT_EQ(run.status, 6) << run.err;
    std::string tail = "Keep it? [y/N] (restoring in 30 s) \nkvctl: interrupted (" + c.name +
                       "); restoring.\nkvctl: the change to " + c.what +
                       " was not confirmed; the previous setting is back\n";
    // Only the end is compared, because the text before the question differs by command. The min
    // keeps substr in range: if stderr is shorter than the tail, the start becomes 0 and the whole
    // text is compared, where a plain subtraction would wrap around and make substr throw.
    EXPECT_EQ(run.err.substr(run.err.size() - std::min(run.err.size(), tail.size())), tail);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(state(dir), fresh);
  }
}

TEST_F(ConfirmTest, ModeAndRateAreOneQuestion) {
  std::string dir = newMachine();
  kvctl_test::Terminal terminal;
  Process prompt({"--machine", dir, "mode", "set", "800x600", "--rate", "85", "--confirm", "30"}, scratch_,
                 {.stdinPath = terminal.path(), .name = "prompt"});
  ASSERT_TRUE(prompt.waitForError("Keep it? [y/N]"));
  terminal.type("y\n");
  Result run = prompt.wait();
  EXPECT_EQ(run.status, 0) << run.err;
  // Comparing the whole of stderr is what proves there was a single question: a second one for the
  // rate would add text here.
  EXPECT_EQ(run.err, "The display now uses 800x600x16 at 85 Hz. Keep it? [y/N] (restoring in 30 s) ");
  EXPECT_EQ(run.out, "Mode of \\\\.\\Display1 is now 800x600x16 (was 1024x768x16), refresh rate 85 Hz.\n");
  EXPECT_EQ(state(dir)["inEffect"], 85);
}

TEST_F(ConfirmTest, ModeWithARateTheSystemDoesNotListChangesNothing) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* err;
  };
  // 70 Hz is not among the listed 60, 75 and 85. Without --force the command stops before trying
  // it; with --force the system is asked and fails, so the mode must be put back as well. The
  // statuses differ, but both must leave the snapshot unchanged.
  const Case cases[] = {
      {{"mode", "set", "640x480", "--rate", "70"}, 5,
       "kvctl: 640x480x16 at 70 Hz is not a mode that the system lists for \\\\.\\Display1 (640x480x16 is listed "
       "at 60, 75, 85 Hz); nothing was changed (see 'kvctl modes', or add --force to try it)\n"},
      {{"mode", "set", "640x480", "--rate", "70", "--force"}, 11,
       "kvctl: the system could not set the refresh rate to 70 Hz on \\\\.\\Display1; choose a mode that 'kvctl "
       "modes' lists and a rate that 'kvctl refresh' offers; the previous mode and rate are back\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    std::string dir = newMachine("default", "m" + std::to_string(&c - cases));
    json fresh = state(dir);
    Result run = kvctl(dir, c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(state(dir), fresh);
  }
}

// What a reader of the terminal (the shell, after kvctl) gets once Enter is typed.
std::string nextLine(kvctl_test::Terminal& terminal) {
  // O_NOCTTY keeps this terminal from becoming the test's controlling terminal, and O_NONBLOCK
  // keeps the read from hanging. If the open fails, poll ignores the negative descriptor, times
  // out and the result is an empty string.
  int slave = open(terminal.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  EXPECT_GE(slave, 0);
  // A terminal in line mode hands over input only at Enter, together with any keys still waiting:
  // a leftover "y" would arrive as "y\n".
  terminal.type("\n");
  struct pollfd fd = {slave, POLLIN, 0};
  char buffer[64] = {};
  ssize_t got = poll(&fd, 1, 2000) > 0 ? read(slave, buffer, sizeof buffer - 1) : -1;
  close(slave);
  return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : "";
}

TEST_F(ConfirmTest, KeysTypedWithoutEnterAreDiscardedWhenTheQuestionTimesOut) {
  const char* const cases[] = {"y", "yes", "n"};
  for (const char* keys : cases) {
    SCOPED_TRACE(keys);
    std::string dir = newMachine("default", keys);
    kvctl_test::Terminal terminal;
    // With one second to answer and no Enter typed, the question can end only by its timeout.
    Process prompt({"--machine", dir, "mode", "set", "800x600", "--confirm", "1"}, scratch_,
                   {.stdinPath = terminal.path(), .name = keys});
    ASSERT_TRUE(prompt.waitForError("Keep it? [y/N]"));
    terminal.type(keys);
    Result run = prompt.wait();
    EXPECT_EQ(run.status, 6) << run.err;
    // The newline alone means the keys were dropped; an empty string would mean that nothing
    // arrived within the two seconds.
    EXPECT_EQ(nextLine(terminal), "\n");
  }
}

}  // namespace
