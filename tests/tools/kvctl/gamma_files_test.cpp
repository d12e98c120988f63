// Gamma ramps through files: what kvctl writes it reads back, plots after a
// change, and the file forms it refuses.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "gamma_file.h"
#include "run_kvctl.h"

namespace {

using kvctl_test::KvctlTest;
using kvctl_test::parsed;
using kvctl_test::readFile;
using kvctl_test::Result;
using kvctl_test::writeFile;
using nlohmann::json;

// The header goes in as given, line end included, so an empty one makes a file that starts with
// data. Row i is i, 255-i, 9: row 200 reads "200,55,9". The three columns differ, so a mix-up of
// channels shows in a comparison.
std::string rampCsv(const std::string& header) {
  std::string csv = header;
  for (int i = 0; i < 256; ++i) csv += std::to_string(i) + "," + std::to_string(255 - i) + ",9\n";
  return csv;
}

class GammaFilesTest : public KvctlTest {
 protected:
  // Asks a new kvctl command on the folder, so the answer is what the earlier commands left there
  // and not something the test still holds.
  json ramp(const std::string& dir) { return parsed(kvctl(dir, {"--json", "gamma"}))["ramp"]; }
};

// Each case sets a ramp, exports it, resets to the identity and sets the ramp again from the
// exported file. Without the reset the last check would pass even if reading the file did nothing.
TEST_F(GammaFilesTest, WhatKvctlWritesGammaSetReadsBack) {
  struct Case {
    const char* label;
    std::vector<std::string> exportArgs;  // writes the file; "-" means: its stdout is the file
    const char* file;
  };
  const Case cases[] = {
      {"--json gamma", {"--json", "gamma"}, "-"},
      {"gamma --csv", {"gamma", "--csv", "ramp.csv"}, "ramp.csv"},
  };
  // Another gamma for each channel, so that a file which swaps or repeats channels cannot pass.
  const json wanted = kvctl::rampToJson(kvctl::rampFromGamma(2.2, 1.0, 0.5));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string dir = newMachine("default", "m" + std::to_string(&c - cases));
    ASSERT_EQ(kvctl(dir, {"gamma", "set", "2.2,1.0,0.5"}).status, 0);
    std::string path = scratch_ + "/" + (std::string(c.file) == "-" ? "ramp.json" : c.file);
    std::vector<std::string> args = c.exportArgs;
    // The last export argument is only a placeholder: "ramp.csv" becomes the full path in the
    // scratch folder, the same path that is read back below.
    if (std::string(c.file) != "-") args.back() = path;
    Result exported = kvctl(dir, args);
    ASSERT_EQ(exported.status, 0) << exported.err;
    if (std::string(c.file) == "-") writeFile(path, exported.out);
    ASSERT_EQ(kvctl(dir, {"gamma", "reset"}).status, 0);
    Result set = kvctl(dir, {"gamma", "set", path});
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.err, "");
    EXPECT_EQ(ramp(dir), wanted);
  }
}

TEST_F(GammaFilesTest, CsvExportIsTheHeaderAndOneRowPerLevel) {
  std::string dir = newMachine();
  // The refusal comes first on purpose: the same command succeeds two lines on, once the file
  // exists, so the status 7 is down to the absent file alone.
  ASSERT_EQ(kvctl(dir, {"gamma", "set", scratch_ + "/in.csv"}).status, 7);  // not there yet
  writeFile(scratch_ + "/in.csv", rampCsv("red,green,blue\n"));
  ASSERT_EQ(kvctl(dir, {"gamma", "set", scratch_ + "/in.csv"}).status, 0);
  Result run = kvctl(dir, {"gamma", "--csv", scratch_ + "/out.csv"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\nRamp written to " + scratch_ + "/out.csv.\n"), std::string::npos) << run.out;
  // Compares the whole file, so a lost row, another line end or a changed header fails as well as
  // a wrong level.
  EXPECT_EQ(readFile(scratch_ + "/out.csv"), rampCsv("red,green,blue\n"));
}

// The plot must show the ramp after the change. Each machine starts at gamma 0.5, which differs
// from both expected ramps, so a plot of the old ramp would not match.
TEST_F(GammaFilesTest, PlotIsDrawnAfterSetAndReset) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
    kvctl::GammaRamp after;
  };
  const Case cases[] = {
      {{"gamma", "set", "2.2", "--plot"}, "Gamma ramp of \\\\.\\Display1 set.\n", kvctl::rampFromGamma(2.2, 2.2, 2.2)},
      {{"gamma", "reset", "--plot"}, "Gamma ramp of \\\\.\\Display1 reset to the identity.\n", kvctl::identityRamp()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    std::string dir = newMachine("default", c.args[1]);
    ASSERT_EQ(kvctl(dir, {"gamma", "set", "0.5"}).status, 0);
    std::string svg = scratch_ + "/" + c.args[1] + ".svg";
    std::vector<std::string> args = c.args;
    // The case's arguments end in "--plot", so the path added here becomes that option's value.
    args.push_back(svg);
    Result run = kvctl(dir, args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out + "Plot written to " + svg + ".\n");
    EXPECT_EQ(readFile(svg), kvctl::rampSvg(c.after, "Gamma ramp of \\\\.\\Display1"));
  }
}

// A --plot or --csv file that cannot be written stops set and reset before
// the ramp changes; one that can is not made or changed by the check.
TEST_F(GammaFilesTest, AnUnwritableRampFileChangesNothing) {
  // Two ways for a path to be unwritable: it names an existing folder, or its parent folders do
  // not exist.
  std::string folder = scratch_ + "/folder";
  std::filesystem::create_directories(folder);
  const std::string missing = scratch_ + "/no/such/folder/ramp";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The last case pairs a good --plot path with a bad --csv path, so the check has to cover both
  // files before either is written.
  const Case cases[] = {
      {{"gamma", "set", "2.2", "--plot", missing + ".svg"},
       "kvctl: cannot write " + missing + ".svg (no such file or directory); nothing was changed\n"},
      {{"gamma", "reset", "--csv", folder}, "kvctl: cannot write " + folder + " (it is a folder); nothing was changed\n"},
      {{"gamma", "set", "2.2", "--plot", scratch_ + "/fine.svg", "--csv", missing + ".csv"},
       "kvctl: cannot write " + missing + ".csv (no such file or directory); nothing was changed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::string dir = newMachine("default", "m" + std::to_string(&c - cases));
    ASSERT_EQ(kvctl(dir, {"gamma", "set", "0.5"}).status, 0);
    // Gamma 0.5 is neither the 2.2 nor the identity that the cases ask for, so a change made in
    // spite of the error would show against this copy.
    json before = ramp(dir);
    Result run = kvctl(dir, c.args);
    EXPECT_EQ(run.status, 7);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(ramp(dir), before);
    EXPECT_FALSE(std::filesystem::exists(scratch_ + "/fine.svg"));
  }
}

TEST_F(GammaFilesTest, PlotEscapesTheDeviceNameAndLabelsItsAxes) {
  std::string dir = newMachine();
  std::string description = readFile(dir + "/machine.json");
  // The name is escaped twice, once for C++ and once for JSON: the file holds four backslashes, a
  // dot, two backslashes and Display2, which stands for \\.\Display2.
  size_t at = description.find("\"name\": \"\\\\\\\\.\\\\Display2\"");
  ASSERT_NE(at, std::string::npos);
  description.replace(at, std::string("\"name\": \"\\\\\\\\.\\\\Display2\"").size(), "\"name\": \"\\\\\\\\.\\\\<&>\"");
  writeFile(dir + "/machine.json", description);
  Result run = kvctl(dir, {"--device", "\\\\.\\<&>", "gamma", "--plot", scratch_ + "/p.svg"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string svg = readFile(scratch_ + "/p.svg");
  EXPECT_NE(svg.find("  <title>Gamma ramp of \\\\.\\&lt;&amp;&gt;</title>\n"), std::string::npos) << svg;
  // The raw characters must be absent from the whole drawing, not just from its title.
  EXPECT_EQ(svg.find("<&>"), std::string::npos);
  const char* const labels[] = {">input level</text>", ">output level</text>", ">red</text>", ">green</text>",
                                ">blue</text>"};
  for (const char* label : labels) EXPECT_NE(svg.find(label), std::string::npos) << label;
}

TEST_F(GammaFilesTest, RampFilesAreReadAsWrittenAndGarbageIsNamed) {
  // Builds "[0.0,1.0,...,255.0]". The "JSON 0.5" case cuts the first four characters, "[0.0", with
  // substr(4) and puts "[0.5" in their place, so entry 0 is the one entry that is wrong.
  std::string levels = "[";
  for (int i = 0; i < 256; ++i) levels += std::string(i ? "," : "") + std::to_string(i) + ".0";
  levels += "]";
  struct Case {
    const char* label;
    std::string content;
    int status;
    std::string err;  // after "kvctl: FILE: "
  };
  const Case cases[] = {
      {"header", rampCsv("red,green,blue\n"), 0, ""},
      {"header in capitals", rampCsv("Red, Green, Blue\r\n"), 0, ""},
      {"byte-order mark", rampCsv("\xEF\xBB\xBFred,green,blue\n"), 0, ""},
      {"byte-order mark, no header", "\xEF\xBB\xBF" + rampCsv(""), 0, ""},
      {"garbage first line", rampCsv("hello world\n"), 7,
       "line 1: expected red,green,blue as whole numbers from 0 to 255\n"},
      {"JSON 0.0 is whole", "{\"red\":" + levels + ",\"green\":" + levels + ",\"blue\":" + levels + "}", 0, ""},
      {"JSON 0.5 is not", "{\"red\":[0.5" + levels.substr(4) + ",\"green\":" + levels + ",\"blue\":" + levels + "}", 7,
       "\"red\" entry 0 is not a whole number from 0 to 255\n"},
      {"JSON ramp null", "{\"device\": \"x\", \"ramp\": null}", 7,
       "its \"ramp\" is null (the driver did not answer when it was written)\n"},
  };
  std::string dir = newMachine();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string path = scratch_ + "/case" + std::to_string(&c - cases);
    writeFile(path, c.content);
    Result run = kvctl(dir, {"gamma", "set", path});
    EXPECT_EQ(run.status, c.status);
    // An accepted file must leave stderr empty; a refused one must give exactly this one message
    // with the file's path in it.
    EXPECT_EQ(run.err, c.err.empty() ? "" : "kvctl: " + path + ": " + c.err);
  }
}

TEST_F(GammaFilesTest, GammaValuesWithAnEmptyPartAreRefused) {
  const char* const cases[] = {"2.2,", ",2.2", "1,,2", "1,2,", "2.2,,"};
  std::string dir = newMachine();
  for (const char* value : cases) {
    SCOPED_TRACE(value);
    Result run = kvctl(dir, {"gamma", "set", value});
    // Status 2 marks a bad argument. A ramp file that is missing or unreadable gives 7, so these
    // values must not be taken for file names.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("kvctl: give one gamma value G or three values R,G,B (each from 0.1 to 10), or a "
                            "CSV/JSON ramp file, not \"" + std::string(value) + "\"\n", 0), 0u) << run.err;
  }
}

}  // namespace
