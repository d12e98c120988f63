// The bash completion and the man page are made from the command table:
// every command `kvctl --help` lists is in both, the completion completes,
// and the page is clean man(7).
#include <filesystem>
#include <sstream>

#include "run_kvctl.h"

namespace {

using kvctl_test::KvctlTest;
using kvctl_test::Result;

// The commands of the "Subcommands:" part of `kvctl --help`.
std::vector<std::string> helpCommands(const std::string& help) {
  std::vector<std::string> names;
  std::istringstream lines(help.substr(help.find("Subcommands:\n") + 13));
  std::string line;
  while (std::getline(lines, line) && !line.empty()) names.push_back(line.substr(2, line.find(' ', 2) - 2));
  return names;
}

class ShellDocsTest : public KvctlTest {
 protected:
  // What bash completes for the words (the last one being completed), in the scratch folder.
  std::string complete(const std::vector<std::string>& words) {
    std::string script = scratch_ + "/kvctl.bash";
    std::string list;
    for (const std::string& w : words) list += " '" + w + "'";
    std::string line = "cd '" + scratch_ + "' && source '" + script + "' && COMP_WORDS=(" + list +
                       ") && COMP_CWORD=" + std::to_string(words.size() - 1) + "; _kvctl; echo \"${COMPREPLY[*]}\"";
    kvctl_test::writeFile(scratch_ + "/complete.sh", line + "\n");
    std::string out = scratch_ + "/completed";
    EXPECT_EQ(system(("bash '" + scratch_ + "/complete.sh' > '" + out + "'").c_str()), 0);
    return kvctl_test::readFile(out);
  }
};

TEST_F(ShellDocsTest, BashCompletionCompletesCommandsAndOptions) {
  Result script = kvctl_test::runKvctl({"completion", "bash"}, scratch_);
  ASSERT_EQ(script.status, 0) << script.err;
  kvctl_test::writeFile(scratch_ + "/kvctl.bash", script.out);
  kvctl_test::writeFile(scratch_ + "/plot.svg", "");
  struct Case {
    std::vector<std::string> words;
    const char* completed;
  };
  const Case cases[] = {
      {{"kvctl", "mode", "s"}, "set\n"},
      {{"kvctl", "re"}, "resolutions refresh registry\n"},
      {{"kvctl", "--machine", "m", "refresh", "set", "85", "--c"}, "--confirm\n"},
      {{"kvctl", "adjust", "b", "s"}, "set\n"},
      {{"kvctl", "gamma", "set", "2.0", "--d"}, "--dry-run --device\n"},
      {{"kvctl", "mode", "set", "800x600", "--r"}, "--rate\n"},
      {{"kvctl", "gamma", "--plot", "pl"}, "plot.svg\n"},
      {{"kvctl", "--v"}, "--version\n"},
      {{"kvctl", "devices", "x"}, "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.back());
    EXPECT_EQ(complete(c.words), c.completed);
  }
}

// File arguments complete file names, folders folders; option values and
// rates the words they take (devices and rates as the machine answers);
// kvctl's own options also after the command.
TEST_F(ShellDocsTest, BashCompletionCompletesFilesValuesAndOptionsAfterTheCommand) {
  Result script = kvctl_test::runKvctl({"completion", "bash"}, scratch_);
  ASSERT_EQ(script.status, 0) << script.err;
  kvctl_test::writeFile(scratch_ + "/kvctl.bash", script.out);
  kvctl_test::writeFile(scratch_ + "/plot.svg", "");
  std::filesystem::create_directories(scratch_ + "/folder");
  std::string dir = newMachine("default", "machine");
  const std::string bin = kvctl_test::kvctlBinary();
  struct Case {
    std::vector<std::string> words;
    const char* completed;
  };
  const Case cases[] = {
      {{"kvctl", "profile", "save", "pl"}, "plot.svg\n"},
      {{"kvctl", "profile", "diff", "pl"}, "plot.svg\n"},
      {{"kvctl", "gamma", "set", "pl"}, "plot.svg\n"},
      {{"kvctl", "gamma", "--csv", "pl"}, "plot.svg\n"},
      {{"kvctl", "machine", "new", "fo"}, "folder\n"},
      {{"kvctl", "--machine", "fo"}, "folder\n"},
      {{"kvctl", "profile", "apply", "fo"}, "folder\n"},
      {{"kvctl", "machine", "new", "x", "--preset", "w"}, "win95\n"},
      {{"kvctl", "--preset", "pl"}, "\n"},
      {{"kvctl", "refresh", "set", "d"}, "default\n"},
      {{"kvctl", "mode", "set", "800x600", "--rate", "op"}, "optimal\n"},
      {{bin, "--machine", dir, "refresh", "set", "8"}, "85\n"},
      {{bin, "--machine", dir, "--device", "Disp"}, "Display1 Display2\n"},
      {{"kvctl", "--wait", "pl"}, "\n"},
      {{"kvctl", "devices", "--js"}, "--json\n"},
      {{"kvctl", "refresh", "set", "85", "--y"}, "--yes\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[1] + " " + c.words.back());
    EXPECT_EQ(complete(c.words), c.completed);
  }
}

TEST_F(ShellDocsTest, EveryCommandOfTheHelpIsInTheCompletionAndTheManPage) {
  std::vector<std::string> commands = helpCommands(kvctl_test::runKvctl({"--help"}, scratch_).out);
  ASSERT_GT(commands.size(), 10u);
  Result script = kvctl_test::runKvctl({"completion", "bash"}, scratch_);
  kvctl_test::writeFile(scratch_ + "/kvctl.bash", script.out);
  std::string all = complete({"kvctl", ""});
  std::string page = kvctl_test::runKvctl({"man"}, scratch_).out;
  for (const std::string& name : commands) {
    SCOPED_TRACE(name);
    EXPECT_NE((" " + all).find(" " + name + " "), std::string::npos) << all;
    EXPECT_NE(page.find(".SS \"kvctl " + name + " "), std::string::npos);
  }
}

TEST_F(ShellDocsTest, ManPageIsCleanManFormat) {
  Result page = kvctl_test::runKvctl({"man"}, scratch_);
  ASSERT_EQ(page.status, 0);
  EXPECT_EQ(page.out.rfind(".\\\" kvctl(1), made by 'kvctl man' from kvctl's command table.\n"
                           ".TH KVCTL 1 \"2026-12-31\" \"kvctl 2.00.1\" \"User Commands\"\n", 0), 0u);
  for (const char* section : {".SH ENVIRONMENT\n.TP\n.B KVCTL_MACHINE\n", ".TP\n.B HOME\n", ".SH FILES\n",
                              ".TP\n.I machine.json\n", ".TP\n.I registry.reg\n", ".SH \"EXIT STATUS\"\n",
                              ".TP\n.B 20\n", ".TP\n.B 21\n", ".SH JSON\n", ".SH EXAMPLES\n"}) {
    EXPECT_NE(page.out.find(section), std::string::npos) << section;
  }
  // --plot writes FILE as given.
  EXPECT_NE(page.out.find("as SVG into FILE, as named"), std::string::npos);
  EXPECT_NE(page.out.find(".SS \"kvctl mode set [OPTIONS] MODE\"\nChange the display mode\n.TP\n.B \\-\\-dry\\-run\n"),
            std::string::npos);
  EXPECT_NE(page.out.find(".TP\n.B 19\nWindows runs in fail\\-safe boot\n"), std::string::npos);
  kvctl_test::writeFile(scratch_ + "/kvctl.1", page.out);
  std::string warnings = scratch_ + "/groff.err";
  EXPECT_EQ(system(("groff -man -Tutf8 -ww -z '" + scratch_ + "/kvctl.1' 2> '" + warnings + "'").c_str()), 0);
  EXPECT_EQ(kvctl_test::readFile(warnings), "");
}

}  // namespace
