// Every failure is one line that names the file, field or argument, with the
// exit status `kvctl --help` lists for its kind.
#include <functional>

#include "run_kvctl.h"

namespace {

using kvctl_test::KvctlTest;
using kvctl_test::Result;
using kvctl_test::writeFile;
namespace fs = std::filesystem;

// Runs one kvctl command per table row against a folder or argument spoiled in a particular way,
// and checks exit status, first error line and output. A row's prepare step does the damage after
// the machine and scratch folders exist and before the command runs. Expected texts are written
// with placeholders, which the same helper fills in for the arguments and for both outputs, so
// they always name the paths really used.
TEST_F(KvctlTest, FailuresNameWhatIsWrongWithTheDocumentedStatus) {
  struct Case {
    const char* label;
    std::function<void(const std::string& dir, const std::string& scratch)> prepare;
    std::vector<std::string> args;  // "DIR" and "SCRATCH" are replaced
    int status;
    std::string err;  // stderr's first line, with DIR and SCRATCH replaced
    std::string out;
  };
  // Shared by the rows where the arguments alone, or the untouched new machine, bring about the
  // result.
  const auto nothing = [](const std::string&, const std::string&) {};
  // The trace of a new machine is the one row that is no failure: status 0, an empty error line
  // and a message on stdout. It marks the boundary to the row after it, where the trace exists but
  // is damaged.
  const Case cases[] = {
      {"an unreadable machine folder", [](const std::string& dir, const std::string&) { fs::permissions(dir, fs::perms::none); },
       {"devices"}, 8, "kvctl: cannot open the machine folder DIR (permission denied)", ""},
      {"a folder as the profile", [](const std::string&, const std::string& s) { fs::create_directory(s + "/p"); },
       {"profile", "apply", "SCRATCH/p"}, 7, "kvctl: cannot read the profile SCRATCH/p (it is a folder)", ""},
      {"a missing profile", nothing, {"profile", "show", "SCRATCH/none.json"}, 7,
       "kvctl: cannot read the profile SCRATCH/none.json (no such file)", ""},
      {"a profile with a wrong value",
       [](const std::string&, const std::string& s) {
         writeFile(s + "/p.json", R"({"kvctlProfile": 2, "refresh": {"choice": "fast"}})");
       },
       {"profile", "apply", "SCRATCH/p.json"}, 7,
       "kvctl: SCRATCH/p.json: refresh.choice must be a rate, \"default\" or \"optimal\" (it is \"fast\")", ""},
      {"a profile with a rate out of range",
       [](const std::string&, const std::string& s) {
         writeFile(s + "/p.json", R"({"kvctlProfile": 2, "refresh": {"choice": 85, "inEffect": 85.5}})");
       },
       {"profile", "diff", "SCRATCH/p.json"}, 7,
       "kvctl: SCRATCH/p.json: refresh.inEffect must be a whole number from 1 to 255 (it is 85.5)", ""},
      {"a folder to save a profile in", [](const std::string&, const std::string& s) { fs::create_directory(s + "/p"); },
       {"profile", "save", "SCRATCH/p"}, 7, "kvctl: cannot write SCRATCH/p (it is a folder)", ""},
      {"neither a gamma value nor a file", nothing, {"gamma", "set", "abc"}, 2,
       "kvctl: give one gamma value G or three values R,G,B (each from 0.1 to 10), or a CSV/JSON ramp file; \"abc\" "
       "is neither (there is no such file)",
       ""},
      {"a folder as the gamma file", [](const std::string&, const std::string& s) { fs::create_directory(s + "/g"); },
       {"gamma", "set", "SCRATCH/g"}, 7, "kvctl: cannot read the ramp file SCRATCH/g (it is a folder)", ""},
      {"a device as the gamma file", nothing, {"gamma", "set", "/dev/null"}, 7,
       "kvctl: cannot read the ramp file /dev/null (not a regular file)", ""},
      {"a device as the profile", nothing, {"profile", "show", "/dev/null"}, 7,
       "kvctl: cannot read the profile /dev/null (not a regular file)", ""},
      {"the trace of a new machine", nothing, {"trace"}, 0, "", "No command has run on the machine in DIR yet.\n"},
      {"a damaged trace", [](const std::string& dir, const std::string&) { writeFile(dir + "/trace.json", R"({"calls": [{"call": 5}]})"); },
       {"trace"}, 8, "kvctl: DIR/trace.json is damaged; the next command writes it afresh", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string dir = newMachine("default", "m" + std::to_string(&c - cases));
    std::string scratch = scratch_ + "/s" + std::to_string(&c - cases);
    fs::create_directories(scratch);
    // Opened to all users, because the command may be run as a user other than the owner of the
    // folder.
    fs::permissions(scratch, fs::perms::all);
    c.prepare(dir, scratch);
    auto replaced = [&](std::string text) {
      for (auto [word, value] : {std::pair<std::string, std::string>{"SCRATCH", scratch}, {"DIR", dir}}) {
        // The search resumes after the inserted path, so a path that contained the word itself
        // could not make the loop endless. With scratch "/t/s1", "SCRATCH/p" becomes "/t/s1/p" and
        // the search goes on from index 5.
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + value.size())) {
          text.replace(at, word.size(), value);
        }
      }
      return text;
    };
    std::vector<std::string> args;
    for (const std::string& a : c.args) args.push_back(replaced(a));
    // As root, permissions apply only to another user.
    Result run = kvctl(dir, args, {.asOtherUser = fs::status(dir).permissions() == fs::perms::none});
    EXPECT_EQ(run.status, c.status) << run.err;
    // If there is no newline, find gives npos and substr returns the whole text, so an empty
    // stderr compares equal to an empty expectation.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), replaced(c.err));
    EXPECT_EQ(run.out, replaced(c.out));
    // Gives the owner access again after the row that removed all permissions; otherwise an
    // ordinary user could not list or empty the folder when it is cleared away. With add, the
    // permissions of the other rows' folders are not reduced.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
  }
}

}  // namespace
