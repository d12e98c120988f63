// Standard output that cannot be written (here /dev/full): every command
// fails with status 20 and says why on stderr; a changing command says that
// its change was kept all the same.
#include <nlohmann/json.hpp>

#include "run_kvctl.h"

namespace {

using kvctl_test::KvctlTest;
using kvctl_test::parsed;
using kvctl_test::Result;
using nlohmann::json;

const char kFull[] = "cannot write to standard output (No space left on device)";

TEST_F(KvctlTest, StandardOutputThatCannotBeWrittenIsAFailure) {
  std::string dir = newMachine();
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"--json", "show"}, std::string("{\"error\":\"") + kFull + "\",\"status\":20}\n"},
      {{"modes"}, std::string("kvctl: ") + kFull + "\n"},
      {{"refresh", "set", "75", "--dry-run"}, std::string("kvctl: ") + kFull + "\n"},
      {{"refresh", "set", "85"}, std::string("kvctl: ") + kFull + "; the change was made and kept all the same\n"},
      {{"--help"}, std::string("kvctl: ") + kFull + "\n"},
      {{"man"}, std::string("kvctl: ") + kFull + "\n"},
      {{"registry"}, std::string("kvctl: ") + kFull + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    Result run = kvctl(dir, c.args, {.stdoutPath = "/dev/full"});
    EXPECT_EQ(run.status, 20);
    EXPECT_EQ(run.err, c.err);
  }
  EXPECT_EQ(parsed(kvctl(dir, {"--json", "refresh"}))["inEffect"], 85);
}

// A command that failed keeps its own status; the output failure is a note.
TEST_F(KvctlTest, AFailedCommandKeepsItsStatusWhenItsOutputCannotBeWritten) {
  std::string dir = newMachine();
  Result run = kvctl(dir, {"--json", "refresh", "set", "100", "--force"}, {.stdoutPath = "/dev/full"});
  EXPECT_EQ(run.status, 11);
  EXPECT_NE(run.err.find(json({{"note", kFull}}).dump() + "\n"), std::string::npos) << run.err;
  run = kvctl(dir, {"refresh", "set", "100", "--force"}, {.stdoutPath = "/dev/full"});
  EXPECT_EQ(run.status, 11);
  EXPECT_EQ(run.err.find(std::string("kvctl: note: ") + kFull), std::string::npos) << "nothing was printed";
}

}  // namespace
