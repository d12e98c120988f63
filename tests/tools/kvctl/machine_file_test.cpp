// machine.json edited by hand: wrong types and values out of range are
// refused with the field's name and the folder left as it was; keys kvctl
// does not know survive its saves.
#include <functional>

#include <nlohmann/json.hpp>

#include "run_kvctl.h"

namespace {

using kvctl_test::KvctlTest;
using kvctl_test::readFile;
using kvctl_test::Result;
using nlohmann::json;

// Tests change one value or text in a fresh machine folder, run kvctl on that folder, then compare
// its exit status, its streams and the file it leaves behind.
class MachineFileTest : public KvctlTest {
 protected:
  // Sets the value at `pointer` (a JSON pointer) of DIR/machine.json.
  void edit(const std::string& dir, const std::string& pointer, const json& value) {
    // Parsing and dumping lays the whole file out anew, with sorted keys and two-space indents, so
    // a test that checks for an untouched file must read its baseline after this call.
    json machine = json::parse(readFile(dir + "/machine.json"));
    // The non-const operator[] creates a key that is missing, which lets a test add "/note" or a
    // gammaTable that a fresh machine.json leaves out.
    machine[json::json_pointer(pointer)] = value;
    kvctl_test::writeFile(dir + "/machine.json", machine.dump(2));
  }
};

TEST_F(MachineFileTest, WrongValuesAreRefusedWithTheFieldsName) {
  struct Case {
    const char* pointer;
    json value;
    std::string message;  // after "DIR/machine.json: "
  };
  // The odd values sit just past a limit or have the wrong type: 2147483648.0 is one above the
  // largest 32-bit int, and the viewport array has one element, so index 1 is what is missing.
  // Values are quoted as JSON text, so backslashes appear doubled. In the last case a million x's
  // and two quotes make 1000002 characters, of which the message shows 60: the opening quote and
  // 59 x's.
  const Case cases[] = {
      {"/displays/0/currentMode/width", -1024,
       "displays[0].currentMode.width must be a whole number from 1 to 65535 (it is -1024)"},
      {"/displays/0/currentMode/width", 1024.5,
       "displays[0].currentMode.width must be a whole number from 1 to 65535 (it is 1024.5)"},
      {"/displays/0/currentMode/width", "1024",
       "displays[0].currentMode.width must be a whole number from 1 to 65535 (it is \"1024\")"},
      {"/displays/1/driver/state/refreshInEffect", 300,
       "displays[1].driver.state.refreshInEffect must be a whole number from 0 to 255 (it is 300)"},
      {"/displays/0/driver/state/adjustA/first", 2147483648.0,
       "displays[0].driver.state.adjustA.first must be a whole number from -2147483648 to 2147483647 (it is "
       "2147483648.0)"},
      {"/displays/0/driver/checkTags", "yes", "displays[0].driver.checkTags must be true or false (it is \"yes\")"},
      {"/displays/0/name", 7, "displays[0].name must be a text in quotes (it is 7)"},
      {"/bootMode", "fast", "bootMode must be \"normal\", \"failsafe\" or \"failsafe-network\" (it is \"fast\")"},
      {"/displays/0/driver/state/gammaTable", "00ff",
       "displays[0].driver.state.gammaTable must hold 1024 bytes (2048 hex digits) (it is \"00ff\")"},
      {"/displays/0/driver/state/viewport", json::array({1024}), "displays[0].driver.state.viewport[1] is missing"},
      {"/displays", json::object(), "displays must be a list (it is {})"},
      {"/kvctlMachine", 0, "kvctlMachine must be a whole number from 1 to 2 (it is 0)"},
      {"/displays/0/currentMode/width", 0,
       "displays[0].currentMode.width must be a whole number from 1 to 65535 (it is 0)"},
      {"/displays/1/modes/0/bitsPerPixel", 7,
       "displays[1].modes[0].bitsPerPixel must be 1, 4, 8, 15, 16, 24 or 32 bits per pixel (it is 7)"},
      {"/displays/1/driver/type", "vesa", "displays[1].driver.type must be \"reference\" (it is \"vesa\")"},
      {"/displays/1/name", "\\\\.\\Display1",
       "displays[1].name is the name of an earlier display too (it is \"\\\\\\\\.\\\\Display1\")"},
      {"/displays", json::array(), "displays lists no display: a machine has at least one (it is [])"},
      {"/bootMode", std::string(1000000, 'x'),
       "bootMode must be \"normal\", \"failsafe\" or \"failsafe-network\" (it is \"" + std::string(59, 'x') +
           "... (1000002 characters))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer + std::string(" = ") + c.value.dump());
    // The index comes from pointer subtraction, which works because c is a reference into the
    // array; a copy would break it. It gives each case its own folder: m0, m1 and so on.
    std::string dir = newMachine("default", "m" + std::to_string(&c - cases));
    edit(dir, c.pointer, c.value);
    std::string edited = readFile(dir + "/machine.json");
    // A command that saves on success is used on purpose: if kvctl wrote before it had checked
    // every field, the comparison with the edited text below would show it.
    Result run = kvctl(dir, {"refresh", "set", "85"});
    EXPECT_EQ(run.status, 8);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "kvctl: " + dir + "/machine.json: " + c.message + "\n");
    // Comparing inside EXPECT_TRUE keeps a failure short; EXPECT_EQ would print both texts, and
    // one case holds a million characters.
    EXPECT_TRUE(readFile(dir + "/machine.json") == edited) << "machine.json was rewritten";
  }
}

// The state files' texts, edited: what does not parse is refused with its
// place in the file, and a byte-order mark before the registry's header is
// taken as editors write it.
TEST_F(MachineFileTest, TextsThatDoNotParseAreRefusedWithTheirPlace) {
  // The returned lambda owns copies of both strings, so it outlives this call. It replaces the
  // first match only, and if nothing matches, replace() throws on npos, so a change in how kvctl
  // lays out machine.json fails the test instead of leaving the text unedited.
  auto replaced = [](const std::string& from, const std::string& to) {
    return [from, to](std::string text) { return text.replace(text.find(from), from.size(), to); };
  };
  struct Case {
    const char* label;
    const char* file;
    std::function<std::string(std::string)> edit;
    int status;
    std::string message;  // after "kvctl: DIR/"; empty: the command succeeds
  };
  const Case cases[] = {
      {"syntax", "machine.json", [](std::string) { return std::string("{\n  \"kvctlMachine\": 2,\n  \"preset\" tru\n}"); },
       8, "machine.json: line 3, column 15: not valid JSON"},
      {"400 digits", "machine.json", replaced("\"width\": 1024", "\"width\": 1" + std::string(399, '0')), 8,
       "machine.json: holds a number out of range (larger than any field takes)"},
      {"duplicate key", "machine.json", replaced("\"bootMode\": \"normal\"", "\"bootMode\": \"normal\", \"bootMode\": \"failsafe\""),
       8, "machine.json: bootMode is given twice"},
      {"duplicate nested key", "machine.json", replaced("\"refreshInEffect\": 60", "\"refreshInEffect\": 60, \"refreshInEffect\": 85"),
       8, "machine.json: displays[1].driver.state.refreshInEffect is given twice"},
      {"empty registry", "registry.reg", [](std::string) { return std::string(); }, 8,
       "registry.reg: line 1: the first line must be REGEDIT4"},
      {"blank registry", "registry.reg", [](std::string) { return std::string("\n\n\n"); }, 8,
       "registry.reg: line 1: the first line must be REGEDIT4"},
      {"byte-order mark", "registry.reg", [](std::string text) { return "\xEF\xBB\xBF" + text; }, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string dir = newMachine("default", std::string("t") + std::to_string(&c - cases));
    std::string path = dir + "/" + c.file;
    // The text is written directly, not through edit(), which could neither produce broken JSON
    // nor read the registry file.
    kvctl_test::writeFile(path, c.edit(readFile(path)));
    std::string edited = readFile(path);
    Result run = kvctl(dir, {"refresh"});
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.status == 0) {
      // 75 Hz is the default machine's rate, so finding it shows that the registry was really read
      // past the byte-order mark.
      EXPECT_NE(run.out.find("75 Hz"), std::string::npos) << run.out;
      continue;
    }
    // Only the part before the first semicolon or line break is compared, so advice that follows
    // the place and reason can change freely. An expected message must therefore contain no
    // semicolon itself.
    EXPECT_EQ(run.err.substr(0, run.err.find_first_of(";\n")), "kvctl: " + dir + "/" + c.message) << run.err;
    EXPECT_TRUE(readFile(path) == edited) << c.file << " was rewritten";
  }
}

TEST_F(MachineFileTest, WholeNumbersWrittenWithAPointAreTaken) {
  std::string dir = newMachine();
  // A double dumps as 1024.0, so the file really holds a number with a point; unlike the 1024.5
  // refused above, it has no fraction.
  edit(dir, "/displays/0/driver/state/viewport/0", 1024.0);
  Result run = kvctl(dir, {"--json", "viewport"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(json::parse(run.out)["size"]["width"], 1024);
}

TEST_F(MachineFileTest, KeysKvctlDoesNotKnowSurviveASave) {
  std::string dir = newMachine();
  struct Key {
    const char* pointer;
    json value;
  };
  // The unknown keys sit at three depths (the file's root, a display, a driver's state), because a
  // save has to carry them over at each level; the last one is an object, not a plain value.
  const Key keys[] = {
      {"/note", "the lab machine"},
      {"/displays/0/label", "left screen"},
      {"/displays/1/driver/state/calibrated", json({{"on", "2026-12-01"}, {"by", 3}})},
  };
  for (const Key& k : keys) edit(dir, k.pointer, k.value);
  Result run = kvctl(dir, {"refresh", "set", "85"});
  ASSERT_EQ(run.status, 0) << run.err;
  json saved = json::parse(readFile(dir + "/machine.json"));
  // This proves that the file was rewritten; without it, the surviving keys could just mean that
  // nothing was saved.
  EXPECT_EQ(saved["displays"][0]["driver"]["state"]["refreshInEffect"], 85) << "the change was not saved";
  for (const Key& k : keys) EXPECT_EQ(saved[json::json_pointer(k.pointer)], k.value) << k.pointer;
}


// machine.json says what the machine does not start with: a driver's gamma
// table only while it is not the identity ramp, the system files only when
// they are not the preset's. A file that holds both (as kvctl wrote them
// before, version 1) still loads.
TEST_F(MachineFileTest, OnlyWhatDiffersFromAFreshMachineIsWritten) {
  std::string dir = newMachine();
  // Reads the file anew at each call, since the commands in between rewrite it.
  auto saved = [&] { return json::parse(readFile(dir + "/machine.json")); };
  const char* gamma = "/displays/0/driver/state/gammaTable";
  EXPECT_FALSE(saved().contains(json::json_pointer(gamma)));
  EXPECT_FALSE(saved().contains("files"));

  // The unknown key lies beside gammaTable in the same object. After the reset, a save must keep
  // the one and drop the other, so it cannot simply merge the loaded object back in.
  edit(dir, "/displays/0/driver/state/note", "kept");
  ASSERT_EQ(kvctl(dir, {"gamma", "set", "2.2"}).status, 0);
  // An entry is four bytes, red, green, blue and a zero, so 16 digits cover entries 0 and 1. Entry
  // 1 at gamma 2.2 is 255 * (1/255)^(1/2.2), about 20.5, rounded to 21 or hex 15.
  EXPECT_EQ(saved()[json::json_pointer(gamma)].get<std::string>().substr(0, 16), "0000000015151500");
  ASSERT_EQ(kvctl(dir, {"gamma", "reset"}).status, 0);
  EXPECT_FALSE(saved().contains(json::json_pointer(gamma))) << "a reset ramp came back from the loaded file";
  EXPECT_EQ(saved()[json::json_pointer("/displays/0/driver/state/note")], "kept");
  EXPECT_EQ(json::parse(kvctl(dir, {"--json", "gamma"}).out)["ramp"]["red"][255], 255);

  // Version 1: every gamma table written out, here a changed one.
  std::string identity;
  // 256 entries of 8 hex digits give the 2048 digits the field must have; the buffer's ninth char
  // is for the terminating zero.
  for (int i = 0; i < 256; ++i) {
    char entry[9];
    snprintf(entry, sizeof entry, "%02x%02x%02x00", i, i, i);
    identity += entry;
  }
  std::string changed = identity;
  // Offset 2040 is 255 * 8, the start of the last entry, so red[255] reads 0 where the identity
  // ramp has 255.
  changed.replace(2040, 8, "00000000");
  edit(dir, "/kvctlMachine", 1);
  edit(dir, gamma, identity);
  edit(dir, "/displays/1/driver/state/gammaTable", changed);
  Result run = kvctl(dir, {"--device", "\\\\.\\Display2", "--json", "gamma"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(json::parse(run.out)["ramp"]["red"][255], 0);
  // The command changes the first display only, yet the save converts the whole file: the version
  // becomes 2, the first display's identity table goes and the second display's changed table
  // stays.
  ASSERT_EQ(kvctl(dir, {"refresh", "set", "85"}).status, 0);
  EXPECT_EQ(saved()["kvctlMachine"], 2);
  EXPECT_FALSE(saved().contains(json::json_pointer(gamma)));
  EXPECT_EQ(saved()[json::json_pointer("/displays/1/driver/state/gammaTable")], changed);
}

}  // namespace
