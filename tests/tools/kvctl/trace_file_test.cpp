// trace.json is best effort: written after both state files and in one
// piece, so that a full disk costs only the trace and a damaged one is told
// once and replaced by the next command's.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "run_kvctl.h"

namespace {

using kvctl_test::KvctlTest;
using kvctl_test::parsed;
using kvctl_test::readFile;
using kvctl_test::Result;
namespace fs = std::filesystem;

class TraceFileTest : public KvctlTest {
 protected:
  void TearDown() override {
    if (!disk_.empty()) umount2(disk_.c_str(), MNT_DETACH);
  }

  // A file system of its own, small enough to fill; false where mounting is
  // not allowed (not root, or no right to mount in this container).
  bool mountSmallDisk() {
    std::string path = scratch_ + "/disk";
    fs::create_directories(path);
    if (mount("tmpfs", path.c_str(), "tmpfs", 0, "size=2m") != 0) return false;
    disk_ = path;
    return true;
  }

  // Fills the disk but for `room` bytes (whole pages).
  void fillAllBut(uint64_t room) {
    struct statvfs space;
    ASSERT_EQ(statvfs(disk_.c_str(), &space), 0);
    uint64_t page = space.f_bsize, free = uint64_t(space.f_bavail) * page;
    room = (room + page - 1) / page * page;
    ASSERT_GT(free, room);
    std::string block(page, 'x');
    int fd = open((disk_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    for (uint64_t put = 0; put + room < free; put += page) ASSERT_EQ(write(fd, block.data(), page), (ssize_t)page);
    close(fd);
  }

  std::string disk_;
};

TEST_F(TraceFileTest, AFullDiskCostsOnlyTheTrace) {
  if (!mountSmallDisk()) GTEST_SKIP() << "no small file system can be mounted here (needs root and the right to mount)";
  std::string dir = disk_ + "/machine", profile = scratch_ + "/p.json";
  ASSERT_EQ(kvctl_test::runKvctl({"machine", "new", dir}, scratch_).status, 0);
  ASSERT_EQ(kvctl(dir, {"profile", "save", profile}).status, 0);
  ASSERT_EQ(kvctl(dir, {"refresh", "set", "60"}).status, 0);
  std::string previous = readFile(dir + "/trace.json"), description = readFile(dir + "/machine.json");
  ASSERT_NE(previous.find(" refresh set 60\""), std::string::npos);
  // Room for the save (both new files beside the old, the commit record)
  // and a page more; applying a profile is a change with a trace of about
  // twice that room.
  fillAllBut(fs::file_size(dir + "/machine.json") + fs::file_size(dir + "/registry.reg") + 3 * 4096);

  Result run = kvctl(dir, {"profile", "apply", profile});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "kvctl: note: the trace of this command could not be kept (cannot write " + dir +
                         "/trace.json: no space left on device)\n");
  EXPECT_NE(readFile(dir + "/machine.json"), description) << "the save was not kept";
  EXPECT_EQ(readFile(dir + "/trace.json"), previous) << "the previous trace was spoiled";
  for (const char* left : {"trace.json.new", "machine.json.new", "registry.reg.new", "save.commit"}) {
    EXPECT_FALSE(fs::exists(dir + "/" + left)) << left;
  }

  fs::remove(disk_ + "/filler");
  EXPECT_EQ(parsed(kvctl(dir, {"--json", "refresh"}))["inEffect"], 75) << "the profile's rate was not kept";
  EXPECT_NE(kvctl(dir, {"trace"}).out.find("Trace of: kvctl --machine " + dir + " --json refresh\n"),
            std::string::npos);
}

// A disk too full for the state files' save: the change is refused, the
// folder is as it was, and the message says what to do.
TEST_F(TraceFileTest, ADiskTooFullForTheSaveLeavesTheFolderAsItWas) {
  if (!mountSmallDisk()) GTEST_SKIP() << "no small file system can be mounted here (needs root and the right to mount)";
  std::string dir = disk_ + "/machine";
  ASSERT_EQ(kvctl_test::runKvctl({"machine", "new", dir}, scratch_).status, 0);
  std::string before = readFile(dir + "/machine.json") + readFile(dir + "/registry.reg");
  fillAllBut(0);
  Result run = kvctl(dir, {"refresh", "set", "85"});
  EXPECT_EQ(run.status, 8);
  EXPECT_EQ(run.out, "") << "reported before the save";
  EXPECT_EQ(run.err, "kvctl: cannot write " + dir + "/machine.json.new (no space left on device), so the change was "
                     "not kept; free some space on its disk and try again\n");
  EXPECT_EQ(readFile(dir + "/machine.json") + readFile(dir + "/registry.reg"), before);
  for (const char* left : {"machine.json.new", "registry.reg.new", "save.commit"}) {
    EXPECT_FALSE(fs::exists(dir + "/" + left)) << left;
  }
  fs::remove(disk_ + "/filler");
  Result after = kvctl(dir, {"--json", "refresh"});
  EXPECT_EQ(after.err, "");
  EXPECT_EQ(parsed(after)["stored"], 75);
}

TEST_F(TraceFileTest, ADamagedTraceIsToldOnceAndReplacedByTheNextCommands) {
  std::string dir = newMachine();
  ASSERT_EQ(kvctl(dir, {"gamma", "set", "2.2"}).status, 0);
  std::string whole = readFile(dir + "/trace.json");
  const std::string damaged = "kvctl: " + dir + "/trace.json is damaged; the next command writes it afresh\n";
  // What a crash may leave of a trace that was never synced, and other
  // damage: no calls, a packet that is not hex or longer than it says.
  const std::string cases[] = {whole.substr(0, whole.size() / 2), "", "{\"kvctlTrace\":1,\"command\":\"x\"}",
                               "{\"kvctlTrace\":1,\"command\":\"x\",\"calls\":[{\"call\":\"c\",\"result\":\"HAL_OK\","
                               "\"system\":[{\"action\":\"a\",\"escape\":[\"d\",1,4,4,1,\"0g\",\"\",4,4]}]}]}",
                               "{\"kvctlTrace\":1,\"command\":\"x\",\"calls\":[{\"call\":\"c\",\"result\":\"HAL_OK\","
                               "\"system\":[{\"action\":\"a\",\"escape\":[\"d\",1,4,4,1,\"0102\",\"\",1,4]}]}]}"};
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    kvctl_test::writeFile(dir + "/trace.json", text);
    Result shown = kvctl(dir, {"trace"});
    EXPECT_EQ(shown.status, 8);
    EXPECT_EQ(shown.out, "");
    EXPECT_EQ(shown.err, damaged);
    ASSERT_EQ(kvctl(dir, {"refresh"}).status, 0);
    Result next = kvctl(dir, {"trace"});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.out.rfind("Trace of: kvctl --machine " + dir + " refresh\n", 0), 0u) << next.out;
  }
}

// The trace keeps texts byte for byte: a folder named in the system's code
// page shows as it is in plain text, and as U+FFFD in JSON.
TEST_F(TraceFileTest, TextsThatAreNotUtf8ComeBackAsTheyWere) {
  const std::string latin = "Pr\xFC" "fung\x01";
  std::string dir = newMachine("default", latin);
  ASSERT_EQ(kvctl(dir, {"devices"}).status, 0);
  EXPECT_EQ(kvctl(dir, {"trace"}).out.rfind("Trace of: kvctl --machine " + dir + " devices\n", 0), 0u);
  EXPECT_EQ(parsed(kvctl(dir, {"--json", "trace"}))["command"],
            "kvctl --machine " + scratch_ + "/Pr\xEF\xBF\xBD" "fung\x01 devices");
}

// Under --json each system call gives its parts as fields beside the action:
// the function, the text between the parentheses, the result, and whether
// fault injection failed it. A value whose text holds ")=" cannot be told
// from the action alone, so the parts are kept as the call was made.
TEST_F(TraceFileTest, EachSystemCallGivesItsPartsAsFields) {
  std::string dir = newMachine();
  ASSERT_EQ(kvctl(dir, {"refresh", "set", "85"}).status, 0);
  nlohmann::json trace = parsed(kvctl(dir, {"--json", "trace"}));
  int stores = 0;
  for (const auto& call : trace["calls"]) {
    for (const auto& item : call["system"]) {
      SCOPED_TRACE(item.dump());
      ASSERT_TRUE(item.contains("function") && item.contains("arguments") && item.contains("result"));
      EXPECT_EQ(item["action"], item["function"].get<std::string>() + "(" + item["arguments"].get<std::string>() +
                                    ")=" + item["result"].get<std::string>());
      EXPECT_EQ(item["fault"], false);
      if (item["function"] == "RegSetValueExA" &&
          item["arguments"].get<std::string>().find("\"RefreshRate\"") != std::string::npos) {
        EXPECT_EQ(item["result"], "0");
        ++stores;
      }
    }
  }
  EXPECT_GT(stores, 0) << "no RefreshRate stored in the trace of refresh set";
  // A trace written before the parts were kept still shows its actions.
  kvctl_test::writeFile(dir + "/trace.json",
                        "{\"kvctlTrace\":1,\"command\":\"x\",\"calls\":[{\"call\":\"c\",\"result\":\"HAL_OK\","
                        "\"system\":[{\"action\":\"GetSystemMetrics(67)=0\"}]}]}");
  nlohmann::json old = parsed(kvctl(dir, {"--json", "trace"}));
  EXPECT_EQ(old["calls"][0]["system"][0], nlohmann::json({{"action", "GetSystemMetrics(67)=0"}}));
}

}  // namespace
