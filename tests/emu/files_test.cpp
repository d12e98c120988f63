// The emulated system directory: file look-up, calendar conversion, and the
// 16-bit version resource layout with VerQueryValueA's walk of it.
#include <string.h>

#include <gtest/gtest.h>

#include "emu/machine.h"

namespace {

using emu::machine;

// Puts files into the emulated system directory and reads them back through the Windows file,
// version and time calls. Version data goes from buildVersionResource8 into a SystemFile, then
// through the size query, the copy into a caller's block, and VerQueryValueA's search of that
// block, in this order. The other tests cover file searches, the conversion of file times to
// calendar dates, and the text form of a class identifier. Each test starts from a reset machine,
// so files added by one are not seen by another.
class EmuFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { emu::resetMachine(); }
};

TEST_F(EmuFilesTest, VersionResourceHasTheWindows9xLayout) {
  emu::VersionResourceSpec spec;
  spec.tables[0].strings = {{"FileVersion", "1.2"}};
  spec.withVarFileInfo = false;
  // Each block's length includes its children: the root's 0x80 is 128, made of 20 bytes of header
  // and key, 52 of fixed info and 56 of StringFileInfo. Keys use one byte per character, and
  // padding brings what follows to a multiple of four: the table's 4 + 9 bytes are padded to 16,
  // and its 20-byte string makes 0x24.
  std::vector<uint8_t> expected = {
      /* VS_VERSION_INFO wLength */ 0x80, 0, /* wValueLength */ 52, 0,
      'V', 'S', '_', 'V', 'E', 'R', 'S', 'I', 'O', 'N', '_', 'I', 'N', 'F', 'O', 0,
      /* VS_FIXEDFILEINFO signature */ 0xBD, 0x04, 0xEF, 0xFE, /* struc version */ 0, 0, 1, 0,
      /* file version MS, LS */ 0, 0, 2, 0, 1, 0, 0, 0, /* product version */ 0, 0, 2, 0, 1, 0, 0, 0,
      /* flags mask */ 0x3F, 0, 0, 0, /* flags */ 0, 0, 0, 0, /* OS */ 1, 0, 1, 0,
      /* type */ 3, 0, 0, 0, /* subtype */ 4, 0, 0, 0, /* date */ 0, 0, 0, 0, 0, 0, 0, 0,
      /* StringFileInfo */ 0x38, 0, 0, 0, 'S', 't', 'r', 'i', 'n', 'g', 'F', 'i', 'l', 'e', 'I', 'n', 'f', 'o', 0,
      /* pad */ 0,
      /* table */ 0x24, 0, 0, 0, '0', '4', '0', '9', '0', '4', 'e', '4', 0, /* pad */ 0, 0, 0,
      /* string */ 0x14, 0, 4, 0, 'F', 'i', 'l', 'e', 'V', 'e', 'r', 's', 'i', 'o', 'n', 0, '1', '.', '2', 0,
  };
  std::vector<uint8_t> actual = emu::buildVersionResource8(spec);
  EXPECT_EQ(actual, expected) << emu::hexDiff(expected, actual);
}

TEST_F(EmuFilesTest, VerQueryValueWalksTheBlocks) {
  emu::VersionResourceSpec spec;
  spec.tables = {{"040904e4", {{"CompanyName", "Maker"}, {"FileVersion", "4.10.2222"}}}, {"040704b0", {{"FileVersion", "x"}}}};
  std::vector<uint8_t> data = emu::buildVersionResource8(spec);
  emu::SystemFile file;
  file.name = "kvdisp.drv";
  file.versionData = data;
  machine().addSystemFile(file);

  // Starts at a non-zero value so that the later check for 0 proves the call wrote to it.
  DWORD handle = 7;
  // The upper-case path must find the file stored under a lower-case name.
  DWORD size = GetFileVersionInfoSizeA("C:\\WINDOWS\\SYSTEM\\KVDISP.DRV", &handle);
  ASSERT_EQ(size, data.size());
  EXPECT_EQ(handle, 0u);
  std::vector<uint8_t> block(size);
  ASSERT_TRUE(GetFileVersionInfoA("C:\\WINDOWS\\SYSTEM\\kvdisp.drv", 0, size, block.data()));

  // On success value points into block, so block has to stay alive and unchanged while value is
  // read.
  void* value = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo", &value, &length));
  // The first string table: its key 4 bytes after its two length words.
  EXPECT_STREQ(static_cast<char*>(value) + 4, "040904e4");
  // The table key is matched without regard to case, E4 against e4. The length of 10 counts the
  // nine characters and the terminator.
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904E4\\FileVersion", &value, &length));
  EXPECT_STREQ(static_cast<char*>(value), "4.10.2222");
  EXPECT_EQ(length, 10u);
  // A lone backslash selects the fixed info of 52 bytes. Its signature is stored low byte first,
  // so the byte at index 3 is the highest, 0xFE.
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &length));
  EXPECT_EQ(length, 52u);
  EXPECT_EQ(static_cast<uint8_t*>(value)[3], 0xFE);
  EXPECT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length));
  // Here the table exists but lacks the string; in the next query the table itself is absent. Both
  // must return false.
  EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904e4\\ProductName", &value, &length));
  EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\04090000\\FileVersion", &value, &length));

  // An unknown name and a known name in the wrong directory both give size 0.
  EXPECT_EQ(GetFileVersionInfoSizeA("C:\\WINDOWS\\SYSTEM\\other.drv", &handle), 0u);
  EXPECT_EQ(GetFileVersionInfoSizeA("C:\\WINDOWS\\kvdisp.drv", &handle), 0u);
}

TEST_F(EmuFilesTest, MalformedVersionDataReadsAsMissing) {
  std::vector<uint8_t> good = emu::buildVersionResource8("1.0");
  struct Case {
    const char* label;
    // Damaged bytes for one file: root lengths too large or too small, data shorter than its
    // stated length or than the four header bytes, and a key that runs to the end without a
    // terminator.
    std::vector<uint8_t> data;
  } cases[] = {
      {"root length beyond the data", [&] { auto d = good; d[0] = 0xFF; d[1] = 0xFF; return d; }()},
      {"root length below the header", [&] { auto d = good; d[0] = 2; d[1] = 0; return d; }()},
      {"cut in the middle", std::vector<uint8_t>(good.begin(), good.begin() + 100)},
      {"three bytes", {0x40, 0, 0}},
      {"unterminated key", {8, 0, 0, 0, 'V', 'S', '_', 'V'}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    emu::SystemFile file;
    file.name = "bad.drv";
    file.versionData = c.data;
    // The name is the same in every case, so the newest data must take the place of the earlier;
    // the size check below would notice old data.
    machine().addSystemFile(file);
    DWORD size = GetFileVersionInfoSizeA("C:\\WINDOWS\\SYSTEM\\bad.drv", nullptr);
    // Size and copy treat the data as plain bytes and succeed even when it is damaged. Only the
    // search in VerQueryValueA has to detect the damage, and it must do so without reading past
    // the block.
    ASSERT_EQ(size, c.data.size());
    std::vector<uint8_t> block(size);
    ASSERT_TRUE(GetFileVersionInfoA("C:\\WINDOWS\\SYSTEM\\bad.drv", 0, size, block.data()));
    void* value = nullptr;
    UINT length = 0;
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\040904e4\\FileVersion", &value, &length));
  }
}

TEST_F(EmuFilesTest, FindFirstFileAndCalendarConversion) {
  emu::SystemFile file;
  file.name = "REFDRV.DRV";
  file.sizeLow = 71232;
  file.creation = emu::fileTimeFromUtc(1998, 5, 11, 20, 1);
  file.lastAccess = emu::fileTimeFromUtc(2001, 6, 2, 0, 0);
  file.lastWrite = emu::fileTimeFromUtc(1999, 4, 23, 22, 22, 5, 250);
  machine().addSystemFile(file);

  char directory[MAX_PATH];
  // On success the result is the length without the terminator, 17. A buffer of 17 has no room for
  // the terminator, so the second call returns 18, which includes it.
  ASSERT_EQ(GetSystemDirectoryA(directory, sizeof directory), 17u);
  EXPECT_STREQ(directory, "C:\\WINDOWS\\SYSTEM");
  EXPECT_EQ(GetSystemDirectoryA(directory, 17), 18u) << "too small: the size needed";

  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA("c:\\windows\\system\\refdrv.drv", &found);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  EXPECT_EQ(machine().openHandles().findHandles, 1);
  EXPECT_EQ(found.nFileSizeLow, 71232u);
  EXPECT_STREQ(found.cFileName, "REFDRV.DRV");
  // The high half is widened to 64 bits before the shift; shifting a 32-bit value by 32 would be
  // undefined.
  auto fileTime = [](const FILETIME& t) { return uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime; };
  EXPECT_EQ(fileTime(found.ftCreationTime), fileTime(file.creation));
  EXPECT_EQ(fileTime(found.ftLastAccessTime), fileTime(file.lastAccess));
  EXPECT_EQ(fileTime(found.ftLastWriteTime), fileTime(file.lastWrite));
  EXPECT_TRUE(FindClose(find));
  EXPECT_FALSE(FindClose(find));
  // The pattern would match the file, but wildcards are not expanded here, so the search fails and
  // opens no handle. The last-write time in found is still used below and has to survive this
  // call.
  EXPECT_EQ(FindFirstFileA("C:\\WINDOWS\\SYSTEM\\REF*.DRV", &found), INVALID_HANDLE_VALUE);
  EXPECT_EQ(machine().openHandles().total(), 0);

  SYSTEMTIME time;
  ASSERT_TRUE(FileTimeToSystemTime(&found.ftLastWriteTime, &time));
  EXPECT_EQ(time.wYear, 1999);
  EXPECT_EQ(time.wMonth, 4);
  EXPECT_EQ(time.wDay, 23);
  EXPECT_EQ(time.wDayOfWeek, 5) << "a Friday";
  EXPECT_EQ(time.wHour, 22);
  EXPECT_EQ(time.wMinute, 22);
  EXPECT_EQ(time.wSecond, 5);
  EXPECT_EQ(time.wMilliseconds, 250);

  // File times count from 1 January 1601, a Monday, so zero is a valid time.
  FILETIME epoch{0, 0};
  ASSERT_TRUE(FileTimeToSystemTime(&epoch, &time));
  EXPECT_EQ(time.wYear, 1601);
  EXPECT_EQ(time.wDayOfWeek, 1);
  // 2000 is a leap year because it divides by 400, although it also divides by 100.
  FILETIME leap = emu::fileTimeFromUtc(2000, 2, 29, 0, 0);
  ASSERT_TRUE(FileTimeToSystemTime(&leap, &time));
  EXPECT_EQ(time.wMonth, 2);
  EXPECT_EQ(time.wDay, 29);
  // With the top bit set the 64-bit time is negative when read as signed, and the conversion
  // refuses it.
  FILETIME tooLate{0, 0x80000000u};
  EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &time));
}

TEST_F(EmuFilesTest, StringFromClsidIsCountedTaskMemory) {
  const CLSID id = {0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
  LPOLESTR text = nullptr;
  ASSERT_EQ(StringFromCLSID(id, &text), S_OK);
  std::string narrow;
  // Casting each wide character to char loses nothing, as the text consists of hex digits, hyphens
  // and braces.
  for (int i = 0; text[i]; ++i) narrow += static_cast<char>(text[i]);
  EXPECT_EQ(narrow, "{12345678-9ABC-DEF0-0123-456789ABCDEF}");
  EXPECT_EQ(machine().openHandles().taskMemory, 1);
  // The string belongs to the caller and counts as task memory until it is freed here.
  CoTaskMemFree(text);
  EXPECT_EQ(machine().openHandles().total(), 0);
}

}  // namespace
