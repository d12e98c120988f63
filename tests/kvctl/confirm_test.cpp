// The --confirm question at a terminal: what is typed without Enter before
// the time runs out is not left for the shell.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "run_kvctl.h"

namespace {

using kvctl_test::KvctlTest;
using kvctl_test::Process;
using kvctl_test::Result;

// What a reader of the terminal (the shell, after kvctl) gets once Enter is typed.
std::string nextLine(kvctl_test::Terminal& terminal) {
  int slave = open(terminal.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  EXPECT_GE(slave, 0);
  terminal.type("\n");
  struct pollfd fd = {slave, POLLIN, 0};
  char buffer[64] = {};
  ssize_t got = poll(&fd, 1, 2000) > 0 ? read(slave, buffer, sizeof buffer - 1) : -1;
  close(slave);
  return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : "";
}

TEST_F(KvctlTest, KeysTypedWithoutEnterAreDiscardedWhenTheQuestionTimesOut) {
  const char* const cases[] = {"y", "yes", "n"};
  for (const char* keys : cases) {
    SCOPED_TRACE(keys);
    std::string dir = newMachine("default", keys);
    kvctl_test::Terminal terminal;
    Process prompt({"--machine", dir, "mode", "set", "800x600", "--confirm", "1"}, scratch_,
                   {.stdinPath = terminal.path(), .name = keys});
    ASSERT_TRUE(prompt.waitForError("Keep it? [y/N]"));
    terminal.type(keys);
    Result run = prompt.wait();
    EXPECT_EQ(run.status, 6) << run.err;
    EXPECT_EQ(nextLine(terminal), "\n");
  }
}

}  // namespace
