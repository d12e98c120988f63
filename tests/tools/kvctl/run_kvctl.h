// Runs the kvctl binary as a process on a machine folder of the build tree:
// stdin from /dev/null (so not a terminal), stdout and stderr captured.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace kvctl_test {

struct Result {
  int status = -1;
  std::string out, err;
};

inline std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

inline Result runKvctl(const std::vector<std::string>& args, const std::string& scratch) {
  std::string outPath = scratch + "/.stdout", errPath = scratch + "/.stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> all = {KVCTL_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  Result run;
  if (posix_spawn(&pid, KVCTL_BINARY, &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  run.out = readFile(outPath);
  run.err = readFile(errPath);
  return run;
}

// A fresh scratch folder per test, with machine folders made in it.
class KvctlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch_ = std::string(KVCTL_SCRATCH) + "/" + info->test_suite_name() + "." + info->name();
    std::filesystem::remove_all(scratch_);
    std::filesystem::create_directories(scratch_);
  }

  // Makes DIR in the scratch folder with the preset; returns its path.
  std::string newMachine(const std::string& preset = "default", const std::string& name = "machine") {
    std::string dir = scratch_ + "/" + name;
    Result made = runKvctl({"machine", "new", dir, "--preset", preset}, scratch_);
    EXPECT_EQ(made.status, 0) << made.err;
    return dir;
  }

  // kvctl --machine DIR ARGS...
  Result kvctl(const std::string& dir, std::vector<std::string> args) {
    args.insert(args.begin(), {"--machine", dir});
    return runKvctl(args, scratch_);
  }

  std::string scratch_;
};

}  // namespace kvctl_test
