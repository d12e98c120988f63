// The bash completion and the man page are made from the command table:
// every command `kvctl --help` lists is in both, the completion offers file
// names, folders or the values an option takes, and the page is clean man(7)
// whose examples run and whose JSON section names what the commands print.
#include <algorithm>
#include <filesystem>
#include <sstream>

#include "run_kvctl.h"

namespace {

using kvctl_test::KvctlTest;
using kvctl_test::Result;

// The commands of the "Subcommands:" part of `kvctl --help`.
std::vector<std::string> helpCommands(const std::string& help) {
  std::vector<std::string> names;
  // 13 is the length of "Subcommands:\n", so reading starts at the first command's line.
  std::istringstream lines(help.substr(help.find("Subcommands:\n") + 13));
  // The list ends at the first empty line. Names start after a two-space indent: in "  mode  ..."
  // the next space is at 6, so 6 - 2 = 4 characters are taken.
  std::string line;
  while (std::getline(lines, line) && !line.empty()) names.push_back(line.substr(2, line.find(' ', 2) - 2));
  return names;
}

// The text of the section `name` of a man page, up to the next section.
std::string section(const std::string& page, const std::string& name) {
  // The newline makes the whole heading match, so a title of several words must be passed with its
  // quotes, as in "\"EXIT STATUS\"". A missing section gives an empty string, which callers can
  // test for.
  size_t at = page.find(".SH " + name + "\n");
  if (at == std::string::npos) return "";
  size_t end = page.find("\n.SH ", at + 1);
  return page.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
}

// The item `.TP\n.B TAG\n...` of a section, up to the next item.
std::string item(const std::string& text, const std::string& tag) {
  // `tag` is matched as typed in the page, with its quotes and font changes. The last item has no
  // successor and runs to the end of `text`, so pass one section rather than the whole page.
  size_t at = text.find(".TP\n.B " + tag + "\n");
  if (at == std::string::npos) return "";
  size_t end = text.find("\n.TP\n", at + 1);
  return text.substr(at, end == std::string::npos ? std::string::npos : end + 1 - at);
}

// man(7) text as typed: "\-" is "-".
std::string unroff(std::string text) {
  // Only the backslash is erased, and the search goes on from the "-" that takes its place:
  // "\-\-yes" becomes "-\-yes", then "--yes".
  for (size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at)) text.erase(at, 1);
  return text;
}

// Adds to the machine-folder fixture what the tests need to ask bash for completions and to read
// the man page. `loadCompletion` has to run before `complete`, which sources the script it leaves
// in the scratch folder.
class ShellDocsTest : public KvctlTest {
 protected:
  void loadCompletion() {
    Result script = kvctl_test::runKvctl({"completion", "bash"}, scratch_);
    // An ASSERT can only return from a void function, which is why this one returns nothing and
    // the two helpers below use EXPECT.
    ASSERT_EQ(script.status, 0) << script.err;
    kvctl_test::writeFile(scratch_ + "/kvctl.bash", script.out);
  }

  // What bash completes for the words (the last one being completed), run
  // in `folder`: the candidates sorted, joined by "|".
  std::string complete(const std::vector<std::string>& words, const std::string& folder) {
    std::string list;
    // Single quotes keep spaces and empty words intact, so a word must not itself contain one.
    for (const std::string& w : words) list += " '" + w + "'";
    // Sets by hand what bash sets when Tab is pressed: the words, and the index of the one being
    // completed. For kvctl, mode, s that index is 2. `_kvctl` then leaves its candidates in
    // COMPREPLY.
    std::string line = "cd '" + folder + "' && source '" + scratch_ + "/kvctl.bash' && COMP_WORDS=(" + list +
                       ") && COMP_CWORD=" + std::to_string(words.size() - 1) +
                       "; _kvctl; printf '%s\\n' \"${COMPREPLY[@]}\" | sort | paste -sd '|'";
    // The line holds both kinds of quotes, so it goes through a file rather than through the
    // quoting of a second shell.
    kvctl_test::writeFile(scratch_ + "/complete.sh", line + "\n");
    std::string out = scratch_ + "/completed";
    EXPECT_EQ(system(("bash '" + scratch_ + "/complete.sh' > '" + out + "'").c_str()), 0);
    std::string completed = kvctl_test::readFile(out);
    // Without candidates printf still prints one newline; with it removed, "no completion" is the
    // empty string.
    if (!completed.empty() && completed.back() == '\n') completed.pop_back();
    return completed;
  }

  std::string page() {
    Result man = kvctl_test::runKvctl({"man"}, scratch_);
    EXPECT_EQ(man.status, 0) << man.err;
    return man.out;
  }
};

TEST_F(ShellDocsTest, BashCompletionOffersCommandsOptionsFilesAndValues) {
  loadCompletion();
  // A folder of two files (one with a space) and a subfolder to complete in.
  std::string files = scratch_ + "/files";
  // Creates `files` as well, and has to come first: writing a file does not make its folder.
  std::filesystem::create_directories(files + "/old");
  kvctl_test::writeFile(files + "/desk.json", "{}");
  kvctl_test::writeFile(files + "/my ramp.csv", "");
  // In the sorted, "|"-joined form that `complete` returns.
  const std::string everyFile = "desk.json|my ramp.csv|old";
  const std::string kvctlOptions = "--device|--help|--json|--machine|--version|--wait|--yes";
  struct Case {
    std::vector<std::string> words;
    std::string completed;
  };
  // An argument that takes a folder is offered only "old". The "=" stands as a word of its own
  // because bash splits "--preset=w" there. In "--confirm 5 d" the 5 belongs to the option, so "d"
  // is still completed as the rate.
  const Case cases[] = {
      // commands and options
      {{"kvctl", "mode", "s"}, "set"},
      {{"kvctl", "re"}, "refresh|registry|resolutions"},
      {{"kvctl", "--machine", "m", "refresh", "set", "85", "--c"}, "--confirm"},
      {{"kvctl", "adjust", "b", "s"}, "set"},
      {{"kvctl", "gamma", "set", "2.0", "--d"}, "--device|--dry-run"},
      {{"kvctl", "mode", "set", "800x600", "--r"}, "--rate"},
      {{"kvctl", "--v"}, "--version"},
      {{"kvctl", "devices", "x"}, ""},
      // kvctl's own options after a command
      {{"kvctl", "mode", "set", "--j"}, "--json"},
      {{"kvctl", "devices", "--m"}, "--machine"},
      {{"kvctl", "profile", "diff", "desk.json", ""}, kvctlOptions},
      // file names for every file argument
      {{"kvctl", "profile", "save", ""}, everyFile},
      {{"kvctl", "profile", "apply", "d"}, "desk.json"},
      {{"kvctl", "profile", "show", ""}, everyFile},
      {{"kvctl", "--json", "profile", "diff", ""}, everyFile},
      {{"kvctl", "gamma", "set", "my"}, "my ramp.csv"},
      {{"kvctl", "gamma", "--plot", ""}, everyFile},
      {{"kvctl", "gamma", "set", "1.2", "--csv", "m"}, "my ramp.csv"},
      {{"kvctl", "machine", "new", ""}, "old"},
      {{"kvctl", "--machine", ""}, "old"},
      // values, not file names
      {{"kvctl", "machine", "new", "x", "--preset", ""}, "default|failsafe|nodriver|win95"},
      {{"kvctl", "machine", "new", "x", "--preset", "=", "w"}, "win95"},
      {{"kvctl", "--device", ""}, "Display1|Display2"},
      {{"kvctl", "--device", "Display2", "refresh", "set", "o"}, "optimal"},
      {{"kvctl", "mode", "set", "800x600", "--rate", ""}, "default|optimal"},
      {{"kvctl", "refresh", "set", ""}, "default|optimal"},
      {{"kvctl", "refresh", "set", "--confirm", "5", "d"}, "default"},
      {{"kvctl", "--wait", ""}, ""},
      {{"kvctl", "refresh", "set", "85", "--confirm", ""}, ""},
      {{"kvctl", "viewport", "set", "--origin", "1", ""}, ""},
  };
  for (const Case& c : cases) {
    std::string words;
    for (const std::string& w : c.words) words += w + " ";
    SCOPED_TRACE(words);
    EXPECT_EQ(complete(c.words, files), c.completed);
  }
}

TEST_F(ShellDocsTest, EveryCommandOfTheHelpIsInTheCompletionAndTheManPage) {
  std::vector<std::string> commands = helpCommands(kvctl_test::runKvctl({"--help"}, scratch_).out);
  // With an empty list the loop below would check nothing and pass.
  ASSERT_GT(commands.size(), 10u);
  loadCompletion();
  // The bars at both ends let the first and last names be found like the others, and make only
  // whole names match: "|mode|" is not found in "|modes|".
  std::string all = "|" + complete({"kvctl", ""}, scratch_) + "|";
  std::string man = page();
  for (const std::string& name : commands) {
    SCOPED_TRACE(name);
    EXPECT_NE(all.find("|" + name + "|"), std::string::npos) << all;
    // The space after the name does the same for the page: "kvctl mode " does not match "kvctl
    // modes ".
    EXPECT_NE(man.find(".SS \"kvctl " + name + " "), std::string::npos);
  }
}

TEST_F(ShellDocsTest, ManPageIsCleanManFormat) {
  std::string man = page();
  // `rfind` from position 0 can match only at the start, so this asks whether the page begins with
  // the text. The header includes a date and a version, which must be changed here along with
  // kvctl's.
  EXPECT_EQ(man.rfind(".\\\" kvctl(1), made by 'kvctl man' from kvctl's command table.\n"
                      ".TH KVCTL 1 \"2026-12-31\" \"kvctl 2.00.1\" \"User Commands\"\n", 0), 0u);
  EXPECT_NE(man.find(".SS \"kvctl mode set [OPTIONS] MODE\"\nChange the display mode\n.TP\n.B \\-\\-dry\\-run\n"),
            std::string::npos);
  EXPECT_NE(man.find(".B \\-\\-plot \\fIFILE\\fR\nAlso draw the three curves as SVG into FILE, as named"),
            std::string::npos);
  EXPECT_EQ(man.find("FILE.svg"), std::string::npos);
  kvctl_test::writeFile(scratch_ + "/kvctl.1", man);
  std::string warnings = scratch_ + "/groff.err";
  // -ww turns on all warnings and -z drops the formatted page. A warning alone does not change
  // groff's exit status, so its stderr must be empty too.
  EXPECT_EQ(system(("groff -man -Tutf8 -ww -z '" + scratch_ + "/kvctl.1' 2> '" + warnings + "'").c_str()), 0);
  EXPECT_EQ(kvctl_test::readFile(warnings), "");
}

TEST_F(ShellDocsTest, ManPageNamesTheEnvironmentTheFilesAndEveryExitStatus) {
  std::string man = page();
  std::string environment = section(man, "ENVIRONMENT");
  for (const char* name : {"KVCTL_MACHINE", "HOME"}) EXPECT_NE(item(environment, name), "") << name;
  std::string folderFiles = section(man, "FILES");
  for (const char* name : {"~/.kvctl/machine", "DIR/machine.json", "DIR/registry.reg", "DIR/trace.json",
                           "DIR/kvctl.lock"}) {
    // File names are set in italics (.I), so `item`, which looks for .B, can't find them.
    EXPECT_NE(folderFiles.find(".TP\n.I " + std::string(name) + "\n"), std::string::npos) << name;
  }
  // Every line "  N  text" of the help's exit statuses, in the page as N and its text.
  std::string help = kvctl_test::runKvctl({"--help"}, scratch_).out;
  std::string statuses = section(man, "\"EXIT STATUS\"");
  // "Exit status:\n" is 13 characters long as well.
  std::istringstream lines(help.substr(help.find("Exit status:\n") + 13));
  std::string line;
  int listed = 0;
  // The numbers are right-aligned in columns 2 and 3, so column 3 holds a digit for "   4" and "
  // 19" alike. The first line without one ends the list.
  while (std::getline(lines, line) && line.size() > 5 && isdigit(static_cast<unsigned char>(line[3]))) {
    // The search for the two-space gap starts at 2 to pass over the indent. In "  19  text" the
    // number starts at 2 and the gap at 4, which gives "19"; in "   4  text" they are 3 and 4,
    // which gives "4".
    std::string status = line.substr(line.find_first_not_of(' '), line.find("  ", 2) - line.find_first_not_of(' '));
    std::string text = line.substr(line.find_first_not_of(' ', line.find("  ", 2)));
    SCOPED_TRACE(line);
    // The page writes "-" as "\-", so it is converted before the help's plain text is looked for.
    EXPECT_NE(unroff(item(statuses, status)).find(text), std::string::npos);
    ++listed;
  }
  // Catches a change of the help's layout that would end the loop early with little compared.
  EXPECT_GE(listed, 16);
}

// Each example runs as shown, in order, on one machine folder (a --confirm
// question answered yes).
TEST_F(ShellDocsTest, ManPageExamplesRun) {
  std::string examples = section(page(), "EXAMPLES");
  std::string machine = scratch_ + "/m";
  int ran = 0;
  for (size_t at = examples.find(".TP\n.B kvctl "); at != std::string::npos; at = examples.find(".TP\n.B kvctl ", at + 1)) {
    // 7 is the length of ".TP\n.B ", so the line starts at "kvctl".
    size_t start = at + 7;
    std::string line = unroff(examples.substr(start, examples.find('\n', start) - start));
    if (line.find('|') != std::string::npos) continue;  // a pipe into man
    // Several commands: "kvctl a\fR; \fBkvctl b".
    for (size_t cut = line.find("\\fR; \\fB"); cut != std::string::npos; cut = line.find("\\fR; \\fB")) {
      // The separator is 8 characters long. "kvctl a\fR; \fBkvctl b" becomes two lines, read one
      // by one below.
      line.replace(cut, 8, "\n");
    }
    std::istringstream commands(line);
    std::string command;
    while (std::getline(commands, command)) {
      SCOPED_TRACE(command);
      std::vector<std::string> args;
      // Drops "kvctl ". The rest is split at spaces without a shell, so quotes in an example would
      // reach kvctl as they are.
      std::istringstream words(command.substr(6));
      // The page's example folder is replaced by one in the scratch folder, so that nothing is
      // written outside it.
      for (std::string w; words >> w;) args.push_back(w == "/tmp/m" ? machine : w);
      // `machine` takes its folder as an argument of its own; the other commands must be pointed
      // at the folder it made.
      if (args[0] != "machine") args.insert(args.begin(), {"--machine", machine});
      // The user's yes to a --confirm question (stdin is no terminal here).
      if (std::find(args.begin(), args.end(), "--confirm") != args.end()) args.insert(args.begin(), "--yes");
      kvctl_test::Start start;
      // Relative file names in the examples land here, which is where ramp.svg is looked for at
      // the end.
      start.cwd = scratch_;
      Result run = kvctl_test::runKvctl(args, scratch_, start);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_NE(run.out, "");
      ++ran;
    }
  }
  // If the markup of the examples changed, the loop would find none; this count makes that a
  // failure.
  EXPECT_GE(ran, 8);
  EXPECT_NE(kvctl_test::readFile(scratch_ + "/ramp.svg").find("<svg"), std::string::npos);
}

// For each command the JSON section's item names every key the command's
// --json object has.
TEST_F(ShellDocsTest, ManPageNamesEveryKeyOfTheJsonOutput) {
  std::string json = section(page(), "\"JSON OUTPUT\"");
  ASSERT_NE(json, "");
  std::string dir = newMachine();
  // Saved before the cases run, as `profile show`, `apply` and `diff` read it.
  ASSERT_EQ(kvctl(dir, {"profile", "save", scratch_ + "/p.json"}).status, 0);
  struct Case {
    std::vector<std::string> args;
    // The item's tag as the page types it. Commands with the same keys share an item, so `refresh
    // reset` and `gamma reset` have the same tag.
    std::string item;
  };
  // The cases share one machine folder and run in this order, so a change made by one is still in
  // effect for those after it.
  const Case cases[] = {
      {{"devices"}, "devices"},
      {{"show"}, "show"},
      {{"modes"}, "modes"},
      {{"mode"}, "mode"},
      {{"resolutions"}, "resolutions"},
      {{"viewport"}, "viewport"},
      {{"refresh"}, "refresh"},
      {{"monitor"}, "monitor"},
      {{"gamma"}, "gamma"},
      {{"info"}, "info"},
      {{"mode", "set", "800x600x16"}, "\"mode set\""},
      {{"viewport", "set", "800x600"}, "\"viewport set\""},
      {{"refresh", "set", "75"}, "\"refresh set\""},
      {{"refresh", "reset"}, "\"refresh reset\\fR, \\fBgamma reset\""},
      {{"gamma", "reset"}, "\"refresh reset\\fR, \\fBgamma reset\""},
      {{"adjust", "a", "set", "1", "2"}, "\"adjust a set\\fR, \\fBadjust b set\""},
      {{"gamma", "set", "1.2"}, "\"gamma set\""},
      {{"profile", "save", scratch_ + "/q.json"}, "\"profile save\""},
      {{"profile", "show", scratch_ + "/p.json"}, "\"profile show\""},
      {{"profile", "apply", scratch_ + "/p.json"}, "\"profile apply\""},
      {{"profile", "diff", scratch_ + "/p.json"}, "\"profile diff\""},
      {{"trace"}, "trace"},
      {{"registry"}, "registry"},
      {{"mode", "set", "640x480x8", "--dry-run"}, "\"\\-\\-dry\\-run\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "--json");
    Result run = kvctl(dir, args);
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    std::string text = item(json, c.item);
    ASSERT_NE(text, "") << c.item;
    nlohmann::json object = kvctl_test::parsed(run);
    for (const auto& [key, value] : object.items()) {
      // Only the keys of the outermost object are looked up. The font marks on both sides make the
      // match exact: a bold "rates" does not stand for "rate".
      EXPECT_NE(text.find("\\fB" + key + "\\fR"), std::string::npos) << key;
    }
  }
  // Apart from the table because `machine new` names the folder it makes and needs no --machine.
  Result made = kvctl_test::runKvctl({"--json", "machine", "new", scratch_ + "/new"}, scratch_);
  nlohmann::json machineNew = kvctl_test::parsed(made);
  for (const auto& [key, value] : machineNew.items()) {
    EXPECT_NE(item(json, "\"machine new\"").find("\\fB" + key + "\\fR"), std::string::npos) << key;
  }
  // A failure's object, before the items.
  Result failed = kvctl_test::runKvctl({"--json", "mode", "set"}, scratch_);
  // The MODE argument is left out to cause a failure. Its object is on stderr, so `parsed`, which
  // reads stdout, does not serve here.
  nlohmann::json error = nlohmann::json::parse(failed.err, nullptr, false);
  // Text that is no JSON parses to a discarded value, which is no object either, so this one check
  // covers both.
  ASSERT_TRUE(error.is_object()) << failed.err;
  std::string preamble = json.substr(0, json.find(".TP\n"));
  for (const auto& [key, value] : error.items()) {
    EXPECT_NE(preamble.find("\\fB" + key + "\\fR"), std::string::npos) << key;
  }
}

}  // namespace
