// A command's load, run and save as one transaction on the machine folder:
// commands at once, a save that cannot finish, a save cut short, a folder
// that cannot be written, and a --confirm prompt while another command runs.
#include <nlohmann/json.hpp>

#include "gamma_file.h"
#include "run_kvctl.h"

namespace {

using kvctl_test::FolderHeld;
using kvctl_test::KvctlTest;
using kvctl_test::parsed;
using kvctl_test::Process;
using kvctl_test::readFile;
using kvctl_test::Result;
using kvctl_test::Start;
using nlohmann::json;
namespace fs = std::filesystem;


class FolderTest : public KvctlTest {
 protected:
  // {stored choice, rate in effect} of the primary.
  std::pair<json, json> refresh(const std::string& dir) {
    json j = parsed(kvctl(dir, {"--json", "refresh"}));
    return {j["stored"], j["inEffect"]};
  }
  // Whether the primary's ramp is the one of gamma 2.0 (said in one line when not).
  bool hasGamma2(const std::string& dir) {
    return parsed(kvctl(dir, {"--json", "gamma"}))["ramp"] == kvctl::rampToJson(kvctl::rampFromGamma(2.0, 2.0, 2.0));
  }
};

TEST_F(FolderTest, CommandsAtOnceOnOneFolderLoseNothing) {
  struct Case {
    const char* label;
    std::vector<std::string> first, second;
  };
  const Case cases[] = {
      {"refresh and gamma", {"refresh", "set", "85"}, {"gamma", "set", "2.0"}},
      {"two refresh rates", {"refresh", "set", "85"}, {"refresh", "set", "60"}},
  };
  for (const Case& c : cases) {
    for (int round = 0; round < 6; ++round) {
      SCOPED_TRACE(std::string(c.label) + ", round " + std::to_string(round));
      std::string dir = newMachine("default", "m" + std::to_string(&c - cases) + "-" + std::to_string(round));
      std::vector<std::string> first = c.first, second = c.second;
      first.insert(first.begin(), {"--machine", dir});
      second.insert(second.begin(), {"--machine", dir});
      Process a(first, scratch_, {.name = "a"}), b(second, scratch_, {.name = "b"});
      Result ra = a.wait(), rb = b.wait();
      EXPECT_EQ(ra.status, 0) << ra.err;
      EXPECT_EQ(rb.status, 0) << rb.err;
      auto [stored, inEffect] = refresh(dir);
      EXPECT_EQ(stored, inEffect);
      if (c.second[0] == "gamma") {
        EXPECT_EQ(inEffect, 85);
        EXPECT_TRUE(hasGamma2(dir)) << "the gamma change was lost";
      }
    }
  }
}

TEST_F(FolderTest, BusyFolderIsRefusedAfterTheWait) {
  std::string dir = newMachine();
  FolderHeld held(dir);
  auto begin = std::chrono::steady_clock::now();
  Result run = kvctl(dir, {"--wait", "1", "refresh", "set", "85"});
  double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  EXPECT_EQ(run.status, 22) << "the status of a busy folder, not of a damaged one";
  EXPECT_EQ(run.err, "kvctl: the machine folder " + dir +
                         " is busy: another program (kvctl or the panel) is changing it; try again, or wait longer "
                         "with --wait SECONDS\n");
  EXPECT_GE(waited, 1.0);
  EXPECT_EQ(run.out, "");
  // Every command that takes the lock, read-only ones and a new machine too.
  std::string fresh = scratch_ + "/fresh";
  std::filesystem::create_directories(fresh);
  FolderHeld heldFresh(fresh);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--wait", "0", "--machine", dir, "trace"}, {"--wait", "0", "--machine", dir, "devices"},
        {"--wait", "0", "machine", "new", fresh}}) {
    SCOPED_TRACE(args.back());
    Result other = kvctl_test::runKvctl(args, scratch_);
    EXPECT_EQ(other.status, 22) << other.err;
    EXPECT_NE(other.err.find(" is busy: "), std::string::npos) << other.err;
  }
}

// Blocking a temporary file of the save with a folder of its name.
TEST_F(FolderTest, SaveThatCannotFinishLeavesBothFilesAsTheyWere) {
  for (const char* blocked : {"registry.reg.new", "machine.json.new"}) {
    SCOPED_TRACE(blocked);
    std::string dir = newMachine("default", blocked);
    fs::create_directory(dir + "/" + blocked);
    Result run = kvctl(dir, {"refresh", "set", "85"});
    EXPECT_EQ(run.status, 8);
    EXPECT_EQ(run.out, "") << "no success before the save";
    EXPECT_NE(run.err.find("cannot write " + dir + "/" + blocked), std::string::npos) << run.err;
    fs::remove(dir + "/" + blocked);
    EXPECT_EQ(refresh(dir), std::make_pair(json(75), json(75)));
  }
}

// The state a save leaves when the process stops between its steps: the new
// files written beside the old ones, the commit record, the switch begun.
TEST_F(FolderTest, SaveCutShortIsFinishedOrUndoneOnTheNextLoad) {
  std::string changed = newMachine("default", "changed");
  ASSERT_EQ(kvctl(changed, {"refresh", "set", "85"}).status, 0);
  struct Case {
    const char* label;
    bool committed;         // the commit record was written
    bool machineSwitched;   // machine.json was already switched in
    bool registrySwitched;  // and registry.reg
    int rate;               // what the next command finds
    const char* note;
    bool machineRemoved = false;  // the old machine.json removed, the new one not yet renamed (Windows 9x)
  };
  const Case cases[] = {
      {"written, not committed", false, false, false, 75, "{\"note\":\"discarded an unfinished save"},
      {"committed, nothing switched", true, false, false, 85, "{\"note\":\"finished an interrupted save"},
      {"committed, one file switched", true, true, false, 85, "{\"note\":\"finished an interrupted save"},
      {"committed, both switched", true, true, true, 85, "{\"note\":\"finished an interrupted save"},
      {"committed, old machine.json removed", true, false, false, 85, "{\"note\":\"finished an interrupted save",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string dir = newMachine("default", "m" + std::to_string(&c - cases));
    for (auto [name, switched] : {std::pair<std::string, bool>{"machine.json", c.machineSwitched},
                                  {"registry.reg", c.registrySwitched}}) {
      std::string to = dir + "/" + name + (switched ? "" : ".new");
      fs::copy_file(changed + "/" + name, to, fs::copy_options::overwrite_existing);
    }
    if (c.committed) kvctl_test::writeFile(dir + "/save.commit", "machine.json\nregistry.reg\n");
    if (c.machineRemoved) fs::remove(dir + "/machine.json");
    Result run = kvctl(dir, {"--json", "refresh"});  // under --json the note is JSON
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(parsed(run)["inEffect"], c.rate);
    EXPECT_EQ(parsed(run)["stored"], c.rate);
    EXPECT_NE(run.err.find(c.note), std::string::npos) << run.err;
    for (const char* left : {"machine.json.new", "registry.reg.new", "save.commit"}) {
      EXPECT_FALSE(fs::exists(dir + "/" + left)) << left;
    }
  }
}

TEST_F(FolderTest, ReadingCommandsWorkOnAReadOnlyFolder) {
  std::string dir = newMachine();
  ASSERT_EQ(kvctl(dir, {"devices"}).status, 0);
  std::string before = readFile(dir + "/registry.reg") + readFile(dir + "/machine.json");
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;  // a line of stdout; empty: stdout must be empty
    std::string err;
  };
  const Case cases[] = {
      // Reading commands write nothing, so they have nothing to say about it.
      {{"devices"}, 0, "\\\\.\\Display1", ""},
      {{"refresh"}, 0, "In effect      75 Hz", ""},
      {{"modes"}, 0, "1024x768x16", ""},
      {{"gamma"}, 0, "Gamma ramp of \\\\.\\Display1: supported", ""},
      {{"show"}, 0, "== info", ""},
      {{"registry"}, 0, "REGEDIT4", ""},
      {{"trace"}, 0, "Trace of: kvctl --machine " + dir + " devices", ""},
      {{"refresh", "set", "85"}, 8, "",
       "kvctl: the machine folder " + dir + " cannot be written (its lock file " + dir +
       "/kvctl.lock cannot be opened for writing: permission denied), so nothing was changed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    Result run = kvctl(dir, c.args, {.asOtherUser = true});
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err, c.err);
    if (!c.out.empty()) {
      EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    } else {
      EXPECT_EQ(run.out, "") << "success printed before the save";
    }
  }
  EXPECT_EQ(readFile(dir + "/registry.reg") + readFile(dir + "/machine.json"), before);
}

// The answer to a --confirm prompt is applied to the folder as it is then,
// with what other commands changed while the prompt waited.
TEST_F(FolderTest, ConfirmAnswerKeepsWhatOthersChangedMeanwhile) {
  struct Case {
    const char* answer;
    int status;
    int width;  // of the mode afterwards
  };
  const Case cases[] = {{"n\n", 6, 1024}, {"y\n", 0, 800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    std::string dir = newMachine("default", "m" + std::to_string(&c - cases));
    kvctl_test::Terminal terminal;
    Process prompt({"--machine", dir, "mode", "set", "800x600", "--confirm", "30"}, scratch_,
                   {.stdinPath = terminal.path(), .name = "prompt"});
    ASSERT_TRUE(prompt.waitForError("Keep it? [y/N]"));
    Result other = kvctl(dir, {"gamma", "set", "2.0"});
    EXPECT_EQ(other.status, 0) << other.err;
    terminal.type(c.answer);
    Result answered = prompt.wait();
    EXPECT_EQ(answered.status, c.status) << answered.err;
    EXPECT_EQ(parsed(kvctl(dir, {"--json", "mode"}))["mode"]["width"], c.width);
    EXPECT_TRUE(hasGamma2(dir)) << "the gamma change made while the prompt waited was lost";
  }
}

}  // namespace
