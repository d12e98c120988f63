// Runs the kvctl binary as a process on a machine folder of the build tree:
// stdin from /dev/null (so not a terminal) or a pseudo-terminal, stdout and
// stderr captured in files of the scratch folder.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace kvctl_test {

struct Result {
  int status = -1;
  std::string out, err;
};

// The JSON a run printed; a failure of the test, with both outputs, when it
// printed none.
inline nlohmann::json parsed(const Result& run) {
  nlohmann::json j = nlohmann::json::parse(run.out, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << run.out << run.err;
  return j;
}

inline std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The binary under test: the build's kvctl, or KVCTL_UNDER_TEST when set (to
// show that a test fails on an earlier build).
inline const char* kvctlBinary() {
  const char* given = getenv("KVCTL_UNDER_TEST");
  return given && *given ? given : KVCTL_BINARY;
}

// How a process is started.
struct Start {
  std::string stdinPath = "/dev/null";
  bool asOtherUser = false;  // as root: run as nobody, so folder permissions apply
  std::string name = "";     // names its output files (several at once)
  std::string cwd = "";      // the folder it runs in (default: the test's)
  std::string stdoutPath = "";  // where stdout goes instead of a file of the scratch folder (/dev/full)
};

// A kvctl process that runs while the test goes on.
class Process {
 public:
  Process(const std::vector<std::string>& args, const std::string& scratch, const Start& start = {})
      : outPath_(scratch + "/.stdout" + start.name), errPath_(scratch + "/.stderr" + start.name) {
    std::vector<std::string> all = {kvctlBinary()};
    all.insert(all.end(), args.begin(), args.end());
    pid_ = fork();
    if (pid_ != 0) return;
    int in = open(start.stdinPath.c_str(), O_RDWR);
    int out = open(start.stdoutPath.empty() ? outPath_.c_str() : start.stdoutPath.c_str(),
                   O_WRONLY | O_CREAT | O_TRUNC, 0666);
    int err = open(errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (in < 0 || out < 0 || err < 0) _exit(127);
    if (!start.cwd.empty() && chdir(start.cwd.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (start.asOtherUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(127);
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(kvctlBinary(), argv.data());
    _exit(127);
  }

  Result wait() {
    Result run;
    int status = 0;
    if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_) {
      run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    pid_ = -1;
    run.out = readFile(outPath_);
    run.err = readFile(errPath_);
    return run;
  }

  // Waits up to `seconds` for `text` on stderr.
  bool waitForError(const std::string& text, int seconds = 10) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (readFile(errPath_).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // Sends `number` (SIGINT, SIGTERM, ...) to the running process.
  void signal(int number) const {
    if (pid_ > 0) kill(pid_, number);
  }

  ~Process() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  std::string outPath_, errPath_;
  pid_t pid_ = -1;
};

inline Result runKvctl(const std::vector<std::string>& args, const std::string& scratch, const Start& start = {}) {
  return Process(args, scratch, start).wait();
}

// A pseudo-terminal to stand for the user at a --confirm prompt.
class Terminal {
 public:
  Terminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) path_ = ptsname(master_);
  }
  ~Terminal() {
    if (master_ >= 0) close(master_);
  }
  const std::string& path() const { return path_; }
  void type(const std::string& keys) { EXPECT_EQ(write(master_, keys.data(), keys.size()), (ssize_t)keys.size()); }

 private:
  int master_ = -1;
  std::string path_;
};

// Holds the lock another program would hold on the folder: a record lock
// on byte 0 of its kvctl.lock.
class FolderHeld {
 public:
  explicit FolderHeld(const std::string& dir) : fd_(open((dir + "/kvctl.lock").c_str(), O_RDWR | O_CREAT, 0644)) {
    struct flock range = {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_len = 1;
    EXPECT_EQ(fcntl(fd_, F_OFD_SETLK, &range), 0);
  }
  ~FolderHeld() { close(fd_); }

 private:
  int fd_;
};

// A fresh scratch folder per test, with machine folders made in it.
class KvctlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch_ = std::string(KVCTL_SCRATCH) + "/" + info->test_suite_name() + "." + info->name();
    // A test may have left folders read-only: open them up before removing.
    for (auto it = std::filesystem::recursive_directory_iterator(scratch_, ignored_);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored_)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                   ignored_);
    }
    std::filesystem::remove_all(scratch_, ignored_);
    std::filesystem::create_directories(scratch_);
    // Open to every user, for the processes run as another user.
    std::filesystem::permissions(scratch_, std::filesystem::perms::all);
  }

  // Makes DIR in the scratch folder with the preset; returns its path.
  std::string newMachine(const std::string& preset = "default", const std::string& name = "machine") {
    std::string dir = scratch_ + "/" + name;
    Result made = runKvctl({"machine", "new", dir, "--preset", preset}, scratch_);
    EXPECT_EQ(made.status, 0) << made.err;
    return dir;
  }

  // kvctl --machine DIR ARGS...
  Result kvctl(const std::string& dir, std::vector<std::string> args, const Start& start = {}) {
    args.insert(args.begin(), {"--machine", dir});
    return runKvctl(args, scratch_, start);
  }

  std::string scratch_;
  std::error_code ignored_;
};

}  // namespace kvctl_test
