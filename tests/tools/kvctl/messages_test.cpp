// What kvctl says when a command line or the machine is not what it expects:
// the word it did not take, an empty name, a fail-safe boot that asks no
// driver, a driver that does not answer, control characters from the
// machine's data, notes under --json.
#include <regex>

#include <nlohmann/json.hpp>

#include "run_kvctl.h"

namespace {

using kvctl_test::KvctlTest;
using kvctl_test::parsed;
using kvctl_test::readFile;
using kvctl_test::Result;
using nlohmann::json;

TEST_F(KvctlTest, MessagesNameWhatWasWrongAndWhatIsUnknown) {
  struct Case {
    const char* preset;
    std::vector<std::string> args;
    int status;
    std::string firstError;  // the first line of stderr after the fail-safe note
    std::string out;         // a line of stdout ("" for none)
  };
  const Case cases[] = {
      {"default", {"refresh", "sett", "85"}, 2,
       "kvctl: unknown command \"sett\" of 'kvctl refresh' (its commands: set, reset)", ""},
      {"default", {"--bogus"}, 2, "kvctl: unknown option \"--bogus\"", ""},
      {"default", {"refresh", "--bogus"}, 2, "kvctl: unknown option \"--bogus\"", ""},
      {"default", {"mode", "set", "800x600", "extra"}, 2, "kvctl: unexpected argument \"extra\"", ""},
      {"default", {"machine", "new", ""}, 2, "kvctl: DIR needs a folder (an empty name names none)", ""},
      {"default", {"--device", "", "devices"}, 2, "kvctl: --device needs a device (an empty name names none)", ""},
      {"failsafe", {"mode", "set", "640x480x16", "--rate", "85"}, 19,
       "kvctl: Windows is running in fail-safe boot, so the display driver is not asked and kvctl cannot set the "
       "refresh rate to 85 Hz; restart Windows normally and try again; nothing was changed",
       ""},
      {"failsafe", {"devices"}, 0, "",
       "\\\\.\\Display1  Reference Display Adapter              not asked  yes       yes"},
      {"nodriver", {"gamma"}, 14, "kvctl: the display driver of \\\\.\\Display1 does not answer the KVHAL escapes",
       "Gamma ramp of \\\\.\\Display1: unknown (the driver does not answer the KVHAL escapes)"},
      {"failsafe", {"gamma"}, 19, "kvctl: Windows is running in fail-safe boot",
       "Gamma ramp of \\\\.\\Display1: unknown (fail-safe boot: the driver is not asked)"},
  };
  const std::string failSafeNote = "kvctl: note: Windows runs in fail-safe boot";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    std::string dir = newMachine(c.preset, "m" + std::to_string(&c - cases));
    Result run = kvctl(dir, c.args);
    EXPECT_EQ(run.status, c.status);
    std::string err = run.err;
    if (err.rfind(failSafeNote, 0) == 0) err.erase(0, err.find('\n') + 1);
    EXPECT_EQ(err.substr(0, c.firstError.size()), c.firstError) << run.err;
    if (c.firstError.empty()) {
      EXPECT_EQ(err, "");
    }
    if (c.out.empty()) {
      EXPECT_EQ(run.out, "");
    } else {
      EXPECT_NE(run.out.find(c.out + "\n"), std::string::npos) << run.out;
    }
  }
}

// Unknown is JSON null, not false or 0.
TEST_F(KvctlTest, WhatWasNotAskedIsNullInJson) {
  std::string failSafe = newMachine("failsafe", "failsafe"), noDriver = newMachine("nodriver", "nodriver");
  EXPECT_EQ(parsed(kvctl(failSafe, {"--json", "gamma"}))["supported"], nullptr);
  EXPECT_EQ(parsed(kvctl(noDriver, {"--json", "gamma"}))["supported"], nullptr);
  json devices = parsed(kvctl(failSafe, {"--json", "devices"}));
  EXPECT_EQ(devices["devices"][0]["escapeKind"], nullptr);
  EXPECT_EQ(parsed(kvctl(noDriver, {"--json", "devices"}))["devices"][0]["escapeKind"], 0);
  EXPECT_EQ(parsed(kvctl(newMachine(), {"--json", "gamma"}))["supported"], true);
}

// A device string with terminal controls (a title change, a bell) shows them
// escaped in text; JSON carries them as JSON escapes them.
TEST_F(KvctlTest, ControlCharactersFromTheMachineAreShownEscaped) {
  std::string dir = newMachine();
  std::string machine = readFile(dir + "/machine.json");
  machine = std::regex_replace(machine, std::regex("Reference Display Adapter \\(Secondary\\)"),
                               "Evil\\u001b]0;pwned\\u0007\\u0085");
  kvctl_test::writeFile(dir + "/machine.json", machine);
  Result run = kvctl(dir, {"devices"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Evil\\x1b]0;pwned\\x07\\u0085"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(run.out.find('\x07'), std::string::npos);
  EXPECT_EQ(parsed(kvctl(dir, {"--json", "devices"}))["devices"][1]["description"], "Evil\x1b]0;pwned\a\u0085");
}

// Under --json every note on stderr is a JSON object.
TEST_F(KvctlTest, NotesUnderJsonAreJson) {
  std::string saved = newMachine("default", "saved"), dir = newMachine("default", "other");
  std::string profile = scratch_ + "/p.json";
  ASSERT_EQ(kvctl(saved, {"profile", "save", profile}).status, 0);
  Result run = kvctl(dir, {"--json", "profile", "apply", profile});
  EXPECT_EQ(run.status, 0) << run.err;
  json note = json::parse(run.err.substr(0, run.err.find('\n')), nullptr, false);
  ASSERT_TRUE(note.is_object()) << run.err;
  EXPECT_EQ(note["note"].get<std::string>().rfind("the profile was saved on the machine ", 0), 0u) << run.err;
}

}  // namespace
