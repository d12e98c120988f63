// GetInfo: every information number over the "ver0" reply of the reference
// driver and the files of the emulated system directory.
#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "emu/reference_driver.h"
#include "com/display_hal.h"
#include "emu/machine.h"

namespace {

using Bytes = std::vector<uint8_t>;
using emu::ReferenceDriver;

// Calls GetInfo for one information number at a time and compares its result and text. An answer
// has up to two stages: the driver's "ver0" reply gives the facts and file names, and for a file's
// version, date, time or size the name is then looked up in the system directory. If the driver
// stage fails, the result is HAL_FAIL with an empty text; if only the file stage fails, it is
// HAL_OK with a single space. Tests alter the driver's facts, the files or the outcome of system
// calls before asking.
struct Info {
  HalResult result;
  std::string text;
};

// Only the last write time is set; DateAndTimeFormats sets the other two itself. An empty
// versionData stands for a file without a version resource.
emu::SystemFile systemFile(const std::string& name, FILETIME lastWrite, DWORD size, Bytes versionData) {
  emu::SystemFile file;
  file.name = name;
  file.lastWrite = lastWrite;
  file.sizeLow = size;
  file.sizeHigh = 1;  // only the low 32 bits are reported
  file.versionData = std::move(versionData);
  return file;
}

// Puts a single string table in place of the default ones. A well-formed key is eight hexadecimal
// digits, language then code page: "040904e4" is language 0409 and code page 04e4.
emu::VersionResourceSpec versionWithTable(const std::string& key,
                                          std::vector<std::pair<std::string, std::string>> strings) {
  emu::VersionResourceSpec resource;
  resource.tables = {emu::VersionStringTable{key, std::move(strings)}};
  return resource;
}

class DriverInfoTest : public ::testing::Test {
 protected:
  // Several tests call this again for each row to get a new driver and machine, so everything a
  // row may change has to be set here, the escape number included.
  void SetUp() override {
    driver = std::make_shared<ReferenceDriver>();
    driver->facts.file1 = "REFDRV.DRV";
    // The file is installed below as "refdrv.vxd", so the facts of the second file also depend on
    // a lookup that ignores case.
    driver->facts.file2 = "REFDRV.VXD";
    emu::DisplayDevice display;
    display.current = emu::DisplayMode{1024, 768, 16, 60};
    display.driver = driver;
    emu::MachineBuilder()
        .display(display)
        .systemFile(systemFile("REFDRV.DRV", emu::fileTimeFromUtc(2001, 3, 5, 9, 7, 30), 123456,
                               emu::buildVersionResource8("4.10.2222")))
        .systemFile(systemFile("refdrv.vxd", emu::fileTimeFromUtc(1999, 12, 31, 23, 59, 59), 4096,
                               emu::buildVersionResource8("1.00.0042")))
        .install();
    // Takes the place of opening a device; with 0 here every GetInfo would fail.
    hal.escapeNumber = 8889;
  }
  void TearDown() override {
    EXPECT_EQ(emu::machine().openHandles().total(), 0) << emu::machine().describeOpenHandles();
  }

  // GetInfo into a 260-byte buffer that starts full of 'X'; the text must
  // end inside it.
  Info info(LONG number) {
    std::vector<CHAR> buffer(KVHAL_INFO_TEXT_SIZE, 'X');
    HalResult result = hal.asDriverInfo()->GetInfo(number, buffer.data());
    // The length is bounded by the buffer, so a missing terminator shows up as 260 and fails the
    // check below instead of reading past the end.
    size_t length = strnlen(buffer.data(), buffer.size());
    EXPECT_LT(length, buffer.size()) << "information number " << number << " left no terminator";
    return {result, std::string(buffer.data(), length)};
  }
  void replaceFile(emu::SystemFile file) { emu::machine().addSystemFile(std::move(file)); }
  // The file must already be installed, as the pointer is used unchecked.
  void setVersionData(const char* name, Bytes data) { emu::machine().systemFile(name)->versionData = std::move(data); }

  // Shared with the installed display, so a change to its facts is seen by the next GetInfo
  // without installing again.
  std::shared_ptr<ReferenceDriver> driver;
  DisplayHal hal;
};

TEST_F(DriverInfoTest, EveryInformationNumber) {
  // The largest value shows that the number is printed unsigned: 4294967295, not -1.
  driver->facts.value1 = 0xFFFFFFFF;
  driver->facts.value2 = 10;
  driver->facts.sizeMegabytes = 8;
  struct Case {
    // 1 to 5 are name, version, date, time and size of the first file, 6 to 10 the same for the
    // second. A number outside 1 to 18 is no error: the result is HAL_OK with an empty text.
    LONG number;
    std::string text;
  } cases[] = {
      {1, "REFDRV.DRV"},
      {2, "4.10.2222"},
      {3, "05.03.2001"},
      {4, "09:07"},
      {5, "123456"},
      {6, "REFDRV.VXD"},
      {7, "1.00.0042"},
      {8, "31.12.1999"},
      {9, "23:59"},
      {10, "4096"},
      {11, "Reference Display Adapter"},
      {12, "4294967295"},
      {13, "1.00"},
      {14, "10"},
      {15, "Reference Display"},
      {16, "8"},
      {17, "Reference display chip"},
      {18, "Display\\0000"},
      {0, ""},
      {19, ""},
      {-1, ""},
      {0x7FFFFFFF, ""},
      {(LONG)0x80000000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    Info got = info(c.number);
    EXPECT_EQ(got.result, HAL_OK);
    EXPECT_EQ(got.text, c.text);
  }
}

// The driver is asked afresh for every number, in the one 1824-byte form.
TEST_F(DriverInfoTest, EveryCallSendsTheVer0Request) {
  // Everything but the command and the tag must be zero, so the library has to clear the packet
  // before it sends it.
  Bytes request(1824, 0);
  request[0] = 3;  // command
  request[8] = 'v', request[9] = 'e', request[10] = 'r', request[11] = '0';  // tag
  // 1 and 18 are the ends of the valid range; 0 and 19 lie just outside, yet the driver is still
  // asked.
  for (LONG number : {0, 1, 18, 19}) {
    SCOPED_TRACE(number);
    emu::machine().clearTrace();
    info(number);
    ASSERT_EQ(emu::machine().escapes().size(), 1u);
    const emu::EscapeCall& call = emu::machine().escapes()[0];
    EXPECT_EQ(call.escape, 8889);
    EXPECT_EQ(call.inSize, 1824);
    EXPECT_EQ(call.outSize, 1824);
    EXPECT_EQ(emu::hexDiff(request, call.in), "");
  }
}

TEST_F(DriverInfoTest, SizeNormalisation) {
  struct Case {
    // Values up to 128 are taken as megabytes, larger ones as bytes and divided by 1048576,
    // rounding down. So 129 gives 0, 4194304 gives 4 and 0xFFFFFFFF gives 4095.
    DWORD size;
    std::string text;
  } cases[] = {{128, "128"}, {129, "0"}, {4194304, "4"}, {16777216, "16"}, {0, "0"}, {0xFFFFFFFF, "4095"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    driver->facts.sizeMegabytes = c.size;
    EXPECT_EQ(info(KVHAL_INFO_MEMORY_MB).text, c.text);
  }
}

// A field the driver fills to its width without a terminator is cut there
// (and to the caller's 260 bytes), never run into the next field.
TEST_F(DriverInfoTest, TextFieldsAreBoundedByTheirWidth) {
  // Each field is filled with its own letter, so a text that ran on would show the letter of its
  // neighbour.
  driver->facts.text1 = std::string(256, 'a');        // followed by DriverText2
  driver->facts.text3 = std::string(260, 'c');        // followed by DriverFile2
  driver->facts.file2 = std::string(260, 'g');        // followed by DriverFile1
  driver->facts.file1 = std::string(256, 'f');        // followed by DriverDescription
  driver->facts.registryNode = std::string(256, 'n');  // the end of the packet
  EXPECT_EQ(info(KVHAL_INFO_TEXT1).text, std::string(256, 'a'));
  // This field is 260 wide, as is the caller's buffer, so one character gives way to the
  // terminator and 259 remain. The fields of 256 come back whole.
  EXPECT_EQ(info(KVHAL_INFO_TEXT3).text, std::string(259, 'c'));
  EXPECT_EQ(info(KVHAL_INFO_FILE2_NAME).text, std::string(259, 'g'));
  EXPECT_EQ(info(KVHAL_INFO_FILE1_NAME).text, std::string(256, 'f'));
  EXPECT_EQ(info(KVHAL_INFO_REGISTRY_NODE).text, std::string(256, 'n'));
  EXPECT_EQ(info(KVHAL_INFO_FILE1_VERSION).text, " ") << "no file has that name";
}

TEST_F(DriverInfoTest, ADriverThatDoesNotAnswerGivesFailAndAnEmptyText) {
  struct Case {
    const char* label;
    // The lambdas capture the fixture and not the driver, because SetUp replaces the driver before
    // each arrange runs and the change must reach the new one.
    std::function<void()> arrange;
  } cases[] = {
      {"no device open", [this] { hal.escapeNumber = 0; }},
      {"escape number not answered", [this] { driver->escapeNumber = 8888; }},
      {"command not answered", [this] { driver->leaveUnanswered(3); }},
      {"another status", [this] { driver->answerWithStatus(3, 0x8001); }},
      {"no device context", [] { emu::machine().failEveryCall("CreateDCA"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    c.arrange();
    // 0 and 19 give HAL_OK when the driver answers; here they fail too, since the reply is judged
    // before the number.
    for (LONG number : {0, 1, 2, 12, 18, 19}) {
      SCOPED_TRACE(number);
      Info got = info(number);
      EXPECT_EQ(got.result, HAL_FAIL);
      EXPECT_EQ(got.text, "");
    }
    EXPECT_EQ(emu::machine().callCount("FindFirstFileA"), 0);
  }
}

TEST_F(DriverInfoTest, ANullTextIsRefusedWithoutAskingTheDriver) {
  EXPECT_EQ(hal.asDriverInfo()->GetInfo(1, nullptr), HAL_FAIL);
  // The null check has to come before the request, or an escape would be recorded.
  EXPECT_TRUE(emu::machine().escapes().empty());
}

TEST_F(DriverInfoTest, FilesAreLookedUpInTheSystemDirectory) {
  info(KVHAL_INFO_FILE1_NAME);  // no file fact: the system directory is not asked
  info(KVHAL_INFO_FILE1_DATE);
  info(KVHAL_INFO_REGISTRY_NODE);
  info(KVHAL_INFO_FILE1_VERSION);
  // Four numbers but two calls: only the date and the version need the directory. 17 is the length
  // of "C:\WINDOWS\SYSTEM", 260 the size of the buffer offered.
  EXPECT_EQ(emu::machine().actions("GetSystemDirectoryA"),
            (std::vector<std::string>{"GetSystemDirectoryA(260)=17", "GetSystemDirectoryA(260)=17"}));
  // The single search belongs to the date; the version goes straight to the version functions with
  // the same path.
  EXPECT_EQ(emu::machine().actions("FindFirstFileA"),
            std::vector<std::string>{"FindFirstFileA(\"C:\\WINDOWS\\SYSTEM\\REFDRV.DRV\")=handle"});
  EXPECT_EQ(emu::machine().callCount("FindClose"), 1);
  EXPECT_EQ(emu::machine().actions("GetFileVersionInfoSizeA"),
            std::vector<std::string>{"GetFileVersionInfoSizeA(\"C:\\WINDOWS\\SYSTEM\\REFDRV.DRV\")=" +
                                     std::to_string(emu::machine().systemFile("REFDRV.DRV")->versionData.size())});
}

// Dates and times are the file system's UTC fields of the last write (not of
// the creation or the last access), zero-padded.
TEST_F(DriverInfoTest, DateAndTimeFormats) {
  struct Case {
    const char* label;
    // Seconds are dropped, not rounded: 23:59:59.999 stays "23:59" on the same day. 1 January 1601
    // is FILETIME zero, so a zero time is formatted like any other and not treated as missing.
    FILETIME lastWrite;
    std::string date;
    std::string time;
  } cases[] = {
      {"single digits", emu::fileTimeFromUtc(2001, 3, 5, 9, 7), "05.03.2001", "09:07"},
      {"midnight", emu::fileTimeFromUtc(1998, 6, 25, 0, 0), "25.06.1998", "00:00"},
      {"last minute of a year", emu::fileTimeFromUtc(1999, 12, 31, 23, 59, 59, 999), "31.12.1999", "23:59"},
      {"a year of three digits", emu::fileTimeFromUtc(1601, 1, 1, 0, 0), "01.01.1601", "00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    emu::SystemFile* file = emu::machine().systemFile("REFDRV.DRV");
    // All three times differ, so reading the wrong one would change the text.
    file->creation = emu::fileTimeFromUtc(1990, 1, 2, 3, 4);
    file->lastAccess = emu::fileTimeFromUtc(2010, 11, 12, 13, 14);
    file->lastWrite = c.lastWrite;
    EXPECT_EQ(info(KVHAL_INFO_FILE1_DATE).text, c.date);
    EXPECT_EQ(info(KVHAL_INFO_FILE1_TIME).text, c.time);
  }
}

TEST_F(DriverInfoTest, ATimeThatCannotBeConvertedGivesABlankDateAndTime) {
  // With the top bit of the high half set, the value is beyond what FileTimeToSystemTime accepts.
  emu::machine().systemFile("REFDRV.DRV")->lastWrite = FILETIME{0, 0x80000000u};
  EXPECT_EQ(info(KVHAL_INFO_FILE1_DATE).text, " ");
  EXPECT_EQ(info(KVHAL_INFO_FILE1_TIME).text, " ");
  // The size comes from the same file but needs no conversion, so it survives the bad time.
  EXPECT_EQ(info(KVHAL_INFO_FILE1_SIZE).text, "123456");
}

TEST_F(DriverInfoTest, AMissingFileGivesBlankFactsButItsName) {
  emu::machine().removeSystemFile("REFDRV.VXD");
  // The name is taken from the driver's reply and does not depend on the file being there.
  EXPECT_EQ(info(KVHAL_INFO_FILE2_NAME).text, "REFDRV.VXD");
  for (LONG number : {7, 8, 9, 10}) {
    SCOPED_TRACE(number);
    Info got = info(number);
    EXPECT_EQ(got.result, HAL_OK);
    EXPECT_EQ(got.text, " ");
  }
  EXPECT_EQ(info(KVHAL_INFO_FILE1_VERSION).text, "4.10.2222") << "the other file is unaffected";
}

// A name from the driver that could reach outside the system directory
// names no file, even where the system would find one.
TEST_F(DriverInfoTest, UnsafeFileNamesNameNoFile) {
  // The rows cover both kinds of slash, a drive colon, two dots in a row even inside a name, both
  // wildcards and the empty name.
  const char* names[] = {"..\\WIN.INI", "SUB\\REFDRV.DRV", "SUB/REFDRV.DRV", "C:REFDRV.DRV",
                         "REF..DRV",    "*.DRV",           "REFDRV.DR?",     ""};
  for (const char* name : names) {
    SCOPED_TRACE(std::string("\"") + name + "\"");
    // A new machine for each name removes the file of the row before and starts the call counts at
    // zero.
    SetUp();
    driver->facts.file1 = name;
    // An empty name cannot be installed as a file. For the others a lookup that went ahead could
    // return version "6.6", so a blank shows that the name was refused.
    if (name[0] != 0)
      replaceFile(systemFile(name, emu::fileTimeFromUtc(2001, 3, 5, 9, 7), 1, emu::buildVersionResource8("6.6")));
    // The refusal affects only the lookup; the name itself is still reported as the driver gave
    // it.
    EXPECT_EQ(info(KVHAL_INFO_FILE1_NAME).text, name);
    for (LONG number : {2, 3, 4, 5}) {
      SCOPED_TRACE(number);
      EXPECT_EQ(info(number).text, " ");
    }
    EXPECT_EQ(emu::machine().callCount("FindFirstFileA") + emu::machine().callCount("GetFileVersionInfoSizeA"), 0);
  }
}

// The path is at most 259 characters: one of 260 is not looked up, though
// the file its first 259 name is there.
TEST_F(DriverInfoTest, APathLongerThan259CharactersGivesBlankFacts) {
  struct Case {
    // The path adds a backslash and the 10 characters of "REFDRV.DRV": 248 + 1 + 10 = 259 still
    // fits, 249 gives 260 and does not.
    size_t directoryLength;
    std::string version;
  } cases[] = {{248, "4.10.2222"}, {249, " "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directoryLength);
    SetUp();
    // The 3 characters of "C:\" count towards the length.
    std::string directory = "C:\\" + std::string(c.directoryLength - 3, 'D');
    emu::machine().setSystemDirectory(directory);  // + "\" + "REFDRV.DRV"
    // In the second row 249 + 1 + 9 = 259, so this is the file a cut path would hit; it would give
    // "6.6" and 77 instead of blanks.
    replaceFile(systemFile("REFDRV.DR", emu::fileTimeFromUtc(2001, 3, 5, 9, 7), 77, emu::buildVersionResource8("6.6")));
    EXPECT_EQ(info(KVHAL_INFO_FILE1_VERSION).text, c.version);
    EXPECT_EQ(info(KVHAL_INFO_FILE1_SIZE).text, c.version == " " ? " " : "123456");
    if (c.version == " ") {
      EXPECT_EQ(emu::machine().callCount("FindFirstFileA") + emu::machine().callCount("GetFileVersionInfoSizeA"), 0);
    }
  }
}

TEST_F(DriverInfoTest, MissingOrMalformedVersionDataGivesABlankVersion) {
  Bytes good = emu::buildVersionResource8("4.10.2222");
  emu::VersionResourceSpec noStrings;
  noStrings.withStringFileInfo = false;
  emu::VersionResourceSpec noTables;
  noTables.tables.clear();
  // Without the VarFileInfo block nothing follows the empty StringFileInfo, so a search for its
  // first table meets the end of the data rather than another block.
  emu::VersionResourceSpec noTablesNoVar = noTables;
  noTablesNoVar.withVarFileInfo = false;
  struct Case {
    const char* label;
    Bytes data;
  } cases[] = {
      {"no version resource", {}},
      {"no StringFileInfo", emu::buildVersionResource8(noStrings)},
      {"StringFileInfo without a table", emu::buildVersionResource8(noTables)},
      {"StringFileInfo without a table, last block", emu::buildVersionResource8(noTablesNoVar)},
      {"no FileVersion", emu::buildVersionResource8(versionWithTable("040904e4", {{"ProductVersion", "4.10"}}))},
      {"a key that is not hexadecimal",
       emu::buildVersionResource8(versionWithTable("0409z4e4", {{"FileVersion", "4.10"}}))},
      {"a key of nine digits", emu::buildVersionResource8(versionWithTable("040904e40", {{"FileVersion", "4.10"}}))},
      {"a key longer than the query buffer",
       emu::buildVersionResource8(versionWithTable(std::string(200, 'a'), {{"FileVersion", "4.10"}}))},
      {"cut short", Bytes(good.begin(), good.begin() + 60)},
      {"noise", Bytes(300, 0xA5)},
      {"zeros", Bytes(64, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    setVersionData("REFDRV.DRV", c.data);
    Info got = info(KVHAL_INFO_FILE1_VERSION);
    EXPECT_EQ(got.result, HAL_OK);
    EXPECT_EQ(got.text, " ");
    // Checked in every row, because tear-down would only report a leaked block without saying
    // which data caused it.
    EXPECT_EQ(emu::machine().openHandles().globalBlocks, 0);
  }
}

TEST_F(DriverInfoTest, VersionTextsComeFromTheFirstTableAndAreCutTo63Characters) {
  emu::VersionResourceSpec twoTables;
  // The first table wins whatever its language; no preference is given to 0409.
  twoTables.tables = {emu::VersionStringTable{"040704b0", {{"FileVersion", "first"}}},
                      emu::VersionStringTable{"040904e4", {{"FileVersion", "second"}}}};
  struct Case {
    const char* label;
    Bytes data;
    // At most 63 characters are kept, so 64 lose one. A FileVersion that exists but is empty gives
    // an empty text, unlike a missing one, which gives a single space.
    std::string version;
  } cases[] = {
      {"upper-case key", emu::buildVersionResource8(versionWithTable("040904E4", {{"FileVersion", "2.00.1"}})),
       "2.00.1"},
      {"the first of two tables", emu::buildVersionResource8(twoTables), "first"},
      {"63 characters", emu::buildVersionResource8(std::string(63, 'v')), std::string(63, 'v')},
      {"64 characters", emu::buildVersionResource8(std::string(64, 'v')), std::string(63, 'v')},
      {"200 characters", emu::buildVersionResource8(std::string(200, 'v')), std::string(63, 'v')},
      {"empty", emu::buildVersionResource8(""), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    setVersionData("REFDRV.DRV", c.data);
    EXPECT_EQ(info(KVHAL_INFO_FILE1_VERSION).text, c.version);
  }
}

TEST_F(DriverInfoTest, TheVersionBlockIsFreedOnEveryPath) {
  struct Case {
    const char* label;
    // The system call that is made to fail, or an empty string for the row in which all succeed.
    const char* failing;
    std::string version;
  } cases[] = {
      {"read", "", "4.10.2222"},
      {"no block", "GlobalAlloc", " "},
      {"data not read", "GetFileVersionInfoA", " "},
      {"no StringFileInfo", "VerQueryValueA", " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    // The fault is set after SetUp, since it must apply to the machine that SetUp installs.
    if (c.failing[0] != 0) emu::machine().failCall(c.failing);
    EXPECT_EQ(info(KVHAL_INFO_FILE1_VERSION).text, c.version);
    EXPECT_EQ(emu::machine().openHandles().globalBlocks, 0);
    std::string size = std::to_string(emu::machine().systemFile("REFDRV.DRV")->versionData.size());
    // Exactly one block is requested in every row, as large as the version data; 0x0 is
    // GMEM_FIXED, so the handle is itself the pointer.
    EXPECT_EQ(emu::machine().actions("GlobalAlloc"), std::vector<std::string>{"GlobalAlloc(0x0," + size + ")=" +
                                                                              (c.failing == std::string("GlobalAlloc")
                                                                                   ? "null [fault]"
                                                                                   : "handle")});
  }
}

TEST_F(DriverInfoTest, ASecondFailureOnTheFileQueryGivesABlankVersion) {
  // The first query, for the string table, succeeds here; the test above covers its failure.
  emu::machine().failCall("VerQueryValueA", 2);  // the "FileVersion" query
  EXPECT_EQ(info(KVHAL_INFO_FILE1_VERSION).text, " ");
}

TEST_F(DriverInfoTest, WithoutASystemDirectoryNoFileIsAsked) {
  // Every call has to fail, because the version and the date each ask for the directory again.
  emu::machine().failEveryCall("GetSystemDirectoryA");
  EXPECT_EQ(info(KVHAL_INFO_FILE1_NAME).text, "REFDRV.DRV");
  EXPECT_EQ(info(KVHAL_INFO_FILE1_VERSION).text, " ");
  EXPECT_EQ(info(KVHAL_INFO_FILE1_DATE).text, " ");
  EXPECT_EQ(emu::machine().callCount("FindFirstFileA") + emu::machine().callCount("GetFileVersionInfoSizeA"), 0);
}

}  // namespace
