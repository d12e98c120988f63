// What a machine folder holds that kvctl must not trust: something other
// than a regular file in a state file's place, files too large or nested too
// deep, state files that cannot be replaced. Each is refused with a line
// naming the file, and the folder is left wholly as it was.
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "run_kvctl.h"

namespace {

using kvctl_test::KvctlTest;
using kvctl_test::parsed;
using kvctl_test::Process;
using kvctl_test::readFile;
using kvctl_test::writeFile;
using kvctl_test::Result;
using nlohmann::json;
namespace fs = std::filesystem;

class FolderFilesTest : public KvctlTest {
 protected:
  std::string state(const std::string& dir) { return readFile(dir + "/machine.json") + readFile(dir + "/registry.reg"); }
  void expectNoSaveLeft(const std::string& dir) {
    for (const char* left : {"machine.json.new", "registry.reg.new", "save.commit"}) {
      EXPECT_FALSE(fs::exists(dir + "/" + left)) << left;
    }
  }
};

TEST_F(FolderFilesTest, StateFileThatIsNoRegularFileOrTooLargeOrTooDeepIsRefusedByName) {
  struct Case {
    const char* label;
    const char* file;
    void (*make)(const std::string& path);
    const char* message;  // after "kvctl: ", with @ for the folder
  };
  const Case cases[] = {
      {"a pipe", "registry.reg", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
       "cannot read @/registry.reg (not a regular file)"},
      {"a pipe", "machine.json", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
       "@/machine.json is not a regular file"},
      {"a link to /dev/zero", "registry.reg", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
       "cannot read @/registry.reg (not a regular file)"},
      {"larger than the limit", "registry.reg", [](const std::string& p) { fs::resize_file(p, (64u << 20) + 1); },
       "cannot read @/registry.reg (larger than 64 MB)"},
      {"nested 50,000 deep", "machine.json",
       [](const std::string& p) { kvctl_test::writeFile(p, std::string(50000, '[') + std::string(50000, ']')); },
       "@/machine.json nests arrays and objects more than 64 deep; fix it or make a new machine with 'kvctl "
       "machine new DIR'"},
      {"a key nested 100,000 deep", "registry.reg",
       [](const std::string& p) {
         std::string key = "HKEY_LOCAL_MACHINE";
         for (int i = 0; i < 100000; ++i) key += "\\a";
         kvctl_test::writeFile(p, "REGEDIT4\r\n\r\n[" + key + "]\r\n\"x\"=\"y\"\r\n");
       },
       "@/registry.reg: line 3: a key nested more than 512 deep"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.label);
    std::string dir = newMachine("default", "m" + std::to_string(&c - cases));
    std::string path = dir + "/" + c.file;
    if (std::string(c.label) != "larger than the limit") fs::remove(path);  // the others make it afresh
    c.make(path);
    std::string message = c.message;
    message.replace(message.find('@'), 1, dir);
    for (const char* command : {"refresh", "gamma"}) {
      // A pipe must not make it wait for a writer: the line comes at once.
      Process run({"--machine", dir, command}, scratch_);
      if (!run.waitForError("kvctl: " + message + "\n", 10)) {
        ADD_FAILURE() << "no such line within 10 s";
        continue;  // the process is killed
      }
      Result done = run.wait();
      EXPECT_EQ(done.status, 8) << done.err;
      EXPECT_EQ(done.err, "kvctl: " + message + "\n");
      EXPECT_EQ(done.out, "");
    }
    expectNoSaveLeft(dir);
  }
}

// Files the system will not let kvctl replace: a change is refused before
// anything is reported, the folder stays as it was, and reading works and
// says nothing about saving.
TEST_F(FolderFilesTest, ChangeToFilesThatCannotBeReplacedIsRefusedAndReadingWorks) {
  struct Case {
    const char* label;
    const char* lock;    // the command that makes the files so, and the one that undoes it
    const char* unlock;
    const char* reason;  // why, after "<folder>/machine.json is "
  };
  const Case cases[] = {
      {"read-only", "chmod 444 machine.json registry.reg", "chmod 644 machine.json registry.reg", "read-only"},
      {"immutable", "chattr +i machine.json registry.reg", "chattr -i machine.json registry.reg",
       "not writable (operation not permitted)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string dir = newMachine("default", "m" + std::to_string(&c - cases));
    ASSERT_EQ(kvctl(dir, {"refresh", "set", "75"}).status, 0);
    std::string before = state(dir);
    if (system(("cd '" + dir + "' && " + c.lock + " 2>/dev/null").c_str()) != 0) {
      std::cout << "skipped: " << c.lock << " does not work here\n";
      continue;
    }
    Result read = kvctl(dir, {"--json", "refresh"});
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.err, "");
    EXPECT_EQ(parsed(read)["stored"], 75);
    Result change = kvctl(dir, {"refresh", "set", "85"});
    EXPECT_EQ(change.status, 8);
    EXPECT_EQ(change.out, "") << "reported before the save";
    EXPECT_EQ(change.err, "kvctl: the machine folder cannot be saved: " + dir + "/machine.json is " + c.reason +
                              ", so nothing was changed\n");
    expectNoSaveLeft(dir);
    EXPECT_EQ(state(dir), before);
    EXPECT_EQ(system(("cd '" + dir + "' && " + c.unlock).c_str()), 0);
    // Nothing was left for a later command to finish.
    Result after = kvctl(dir, {"--json", "refresh"});
    EXPECT_EQ(after.err, "");
    EXPECT_EQ(parsed(after)["stored"], 75);
    EXPECT_EQ(kvctl(dir, {"refresh", "set", "85"}).status, 0);
  }
}

// Keys of other software that no command reads, in forms this writer would
// not choose (long hex on one line, upper-case digits): a reading command
// leaves the file as it was, and a change writes each of those keys back
// byte for byte, in the same order.
TEST_F(FolderFilesTest, KeysNoCommandReadsAreKeptByteForByte) {
  std::string dir = newMachine();
  std::string others;
  for (int i = 0; i < 2000; ++i) {
    others += "[HKEY_LOCAL_MACHINE\\Software\\Other\\App" + std::to_string(i) + "]\r\n\"Name\"=\"value " +
              std::to_string(i) + "\"\r\n\"Count\"=dword:0000ABC" + std::to_string(i % 10) + "\r\n\"Data\"=hex:";
    for (int b = 0; b < 100; ++b) others += b ? ",AB" : "AB";
    others += "\r\n\r\n";
  }
  std::string registry = readFile(dir + "/registry.reg");
  // Last in HKEY_LOCAL_MACHINE, where the writer puts a key made after the others.
  size_t next = registry.find("[HKEY_DYN_DATA");
  ASSERT_NE(next, std::string::npos);
  writeFile(dir + "/registry.reg", registry.substr(0, next) + others + registry.substr(next));
  std::string before = state(dir);

  for (const char* command : {"show", "refresh", "registry"}) {
    EXPECT_EQ(kvctl(dir, {command}).status, 0) << command;
    EXPECT_EQ(state(dir), before) << command;
  }
  ASSERT_EQ(kvctl(dir, {"refresh", "set", "85"}).status, 0);
  std::string changed = readFile(dir + "/registry.reg");
  EXPECT_NE(changed.find(others), std::string::npos) << "the other software's keys are not as they were";
  EXPECT_EQ(parsed(kvctl(dir, {"--json", "refresh"}))["stored"], 85);
  ASSERT_EQ(kvctl(dir, {"refresh", "set", "75"}).status, 0);
  std::string again = readFile(dir + "/registry.reg");
  EXPECT_NE(again.find(others), std::string::npos);
  EXPECT_EQ(again.size(), changed.size()) << "only the rates' digits changed";
}

// A changing command that changes nothing saves nothing: not when the files
// are as kvctl writes them, and not when they were written by hand in a form
// of their own (which kvctl would write otherwise).
TEST_F(FolderFilesTest, ACommandThatChangesNothingLeavesBothFilesUnwritten) {
  auto inode = [](const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  std::string dir = newMachine();
  const std::vector<std::string> commands[] = {{"gamma", "reset"}, {"adjust", "a", "set", "0", "0"}};
  for (const auto& words : commands) ASSERT_EQ(kvctl(dir, words).status, 0);  // the first Open records its node
  for (const char* form : {"as kvctl wrote them", "edited by hand"}) {
    SCOPED_TRACE(form);
    if (std::string(form) == "edited by hand") {
      writeFile(dir + "/machine.json", json::parse(readFile(dir + "/machine.json")).dump(4) + "\n");
      writeFile(dir + "/registry.reg", readFile(dir + "/registry.reg") +
                                           "[HKEY_LOCAL_MACHINE\\Software\\Other]\r\n\"Data\"=hex:AB,CD\r\n\r\n");
    }
    std::string before = state(dir);
    ino_t description = inode(dir + "/machine.json"), registry = inode(dir + "/registry.reg");
    for (const auto& words : commands) {
      std::string command = words[0] + " " + words[1];
      ASSERT_EQ(kvctl(dir, words).status, 0) << command;
      EXPECT_EQ(state(dir), before) << command;
      EXPECT_EQ(inode(dir + "/machine.json"), description) << command << ": machine.json was written again";
      EXPECT_EQ(inode(dir + "/registry.reg"), registry) << command << ": registry.reg was written again";
    }
  }
  std::string before = state(dir);
  ASSERT_EQ(kvctl(dir, {"adjust", "a", "set", "3", "-2"}).status, 0);
  EXPECT_NE(state(dir), before) << "a change was not saved";
}

}  // namespace
