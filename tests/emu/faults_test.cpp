// Fault injection, handle accounting and the trace of the emulated machine.
#include <string.h>

#include <gtest/gtest.h>

#include "emu/machine.h"

namespace {

using emu::machine;

// Arms failures in the global emulated machine, makes Windows calls against it, and reads back
// return values, call counts, open handles and the action trace. The fixture begins each of its
// tests with a reset machine that holds one known registry key, which openK opens and closes. A
// fault has to be set before the call it should hit, and it stays in the shared machine until it
// is used up, cleared or reset. The wsprintfA test needs none of this state and runs without the
// fixture.
class EmuFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    emu::resetMachine();
    machine().registry().createKey(HKEY_LOCAL_MACHINE, "Software\\K");
  }
  // Leaves no handle behind on either path, and reads key only after a successful open has filled
  // it. A successful run makes two emulated calls, a failed one just one; tests that count calls
  // across functions depend on this.
  static LONG openK() {
    HKEY key;
    LONG rc = RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software\\K", &key);
    if (rc == ERROR_SUCCESS) RegCloseKey(key);
    return rc;
  }
};

TEST_F(EmuFaultsTest, NthCallOfAFunctionFailsOnce) {
  // The number counts calls from here on: the first open passes, the second fails with the default
  // code, and the third passes because the fault is spent.
  machine().failCall("RegOpenKeyA", 2);
  EXPECT_EQ(openK(), ERROR_SUCCESS);
  EXPECT_EQ(openK(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(openK(), ERROR_SUCCESS);

  // Three opens have already been made, yet 1 hits the very next one, so counting starts anew when
  // a fault is set. The third argument replaces the default error; the trace prints it as 5, the
  // value of ERROR_ACCESS_DENIED.
  machine().failCall("RegOpenKeyA", 1, ERROR_ACCESS_DENIED);
  EXPECT_EQ(openK(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(machine().openHandles().total(), 0);
  EXPECT_EQ(machine().actions("RegOpenKeyA").back(), "RegOpenKeyA(HKLM,\"Software\\K\")=5 [fault]");
}

TEST_F(EmuFaultsTest, EveryCallAndNthCallOfAnyFunction) {
  machine().failEveryCall("CreateDCA");
  EXPECT_EQ(CreateDCA("Display", nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateDCA("Display", nullptr, nullptr, nullptr), nullptr);
  machine().clearFaults();
  HDC dc = CreateDCA("Display", nullptr, nullptr, nullptr);
  EXPECT_NE(dc, nullptr);
  DeleteDC(dc);

  machine().failNthCall(3);  // RegOpenKeyA, RegCloseKey, then GetSystemMetrics
  EXPECT_EQ(openK(), ERROR_SUCCESS);
  // Setting the metric on the machine is not an emulated call and does not advance the count, so
  // GetSystemMetrics remains the third. Its failure value is 0, which the override of 1 makes
  // distinguishable from a normal answer.
  machine().overrideSystemMetric(SM_CLEANBOOT, 1);
  EXPECT_EQ(GetSystemMetrics(SM_CLEANBOOT), 0);
  EXPECT_EQ(GetSystemMetrics(SM_CLEANBOOT), 1);
}

TEST_F(EmuFaultsTest, FailuresReportWhatWindowsReports) {
  struct Case {
    const char* function;
    // Makes the call and returns true when both the result and the output arguments look as they
    // do after a failure. Outputs start with a non-null value where clearing matters: k and t must
    // come back null.
    std::function<bool()> failedAsWindowsFails;
  } cases[] = {
      {"GlobalAlloc", [] { return GlobalAlloc(GHND, 10) == nullptr; }},
      {"GetVersionExA", [] { OSVERSIONINFOA v{}; v.dwOSVersionInfoSize = sizeof v; return !GetVersionExA(&v) && v.dwMinorVersion == 0; }},
      {"FindFirstFileA", [] { WIN32_FIND_DATAA d; return FindFirstFileA("C:\\WINDOWS\\SYSTEM\\x", &d) == INVALID_HANDLE_VALUE; }},
      {"ChangeDisplaySettingsA", [] { DEVMODEA m{}; return ChangeDisplaySettingsA(&m, 0) == DISP_CHANGE_FAILED; }},
      {"GetModuleHandleA", [] { return GetModuleHandleA("USER32") == nullptr; }},
      {"RegCreateKeyA", [] { HKEY k = HKEY_LOCAL_MACHINE; return RegCreateKeyA(HKEY_LOCAL_MACHINE, "A", &k) == ERROR_ACCESS_DENIED && !k; }},
      {"StringFromCLSID", [] { LPOLESTR t = reinterpret_cast<LPOLESTR>(1); return StringFromCLSID(IID_IUnknown, &t) == E_OUTOFMEMORY && !t; }},
      {"ExtEscape", [] {
         // Only ExtEscape is set to fail, so the device context is real and must be deleted, or
         // the handle check in the loop would count it.
         HDC dc = CreateDCA("Display", nullptr, nullptr, nullptr);
         int rc = ExtEscape(dc, 8889, 0, nullptr, 0, nullptr);
         DeleteDC(dc);
         return rc == -1;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    // Called by hand because failEveryCall lasts: without a reset, the fault, call counts and
    // handles of one case would carry over into the next.
    SetUp();
    machine().failEveryCall(c.function);
    EXPECT_TRUE(c.failedAsWindowsFails());
    // Shows that the case really reached the named function, so that a mistyped name cannot pass
    // unnoticed.
    EXPECT_GE(machine().callCount(c.function), 1);
    EXPECT_EQ(machine().openHandles().total(), 0) << machine().describeOpenHandles();
  }
  EXPECT_FALSE(machine().registry().keyExists(HKEY_LOCAL_MACHINE, "A"));
}

TEST_F(EmuFaultsTest, EveryKindOfHandleIsCounted) {
  HKEY key;
  ASSERT_EQ(RegOpenKeyA(HKEY_LOCAL_MACHINE, "Software\\K", &key), ERROR_SUCCESS);
  HDC dc = CreateDCA("Display", nullptr, nullptr, nullptr);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 11);
  void* memory = CoTaskMemAlloc(4);
  // The counts are a copy taken at this moment and do not follow later calls. One handle of each
  // of four kinds is open, and a total of 4 rules out a handle counted twice.
  emu::OpenHandleCounts open = machine().openHandles();
  EXPECT_EQ(open.registryKeys, 1);
  EXPECT_EQ(open.deviceContexts, 1);
  EXPECT_EQ(open.globalBlocks, 1);
  EXPECT_EQ(open.taskMemory, 1);
  EXPECT_EQ(open.total(), 4);
  EXPECT_NE(machine().describeOpenHandles().find("RegistryKey HKLM\\Software\\K"), std::string::npos);

  RegCloseKey(key);
  DeleteDC(dc);
  GlobalFree(block);
  CoTaskMemFree(memory);
  EXPECT_EQ(machine().openHandles().total(), 0) << machine().describeOpenHandles();
}

TEST_F(EmuFaultsTest, MoveableGlobalMemoryHasItsOwnHandleAndLockCount) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 11);
  ASSERT_NE(block, nullptr);
  auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  // For moveable memory the handle and the locked address are different values; GlobalHandle leads
  // from the address back to the handle.
  EXPECT_NE(static_cast<void*>(bytes), block);
  for (int i = 0; i < 11; ++i) EXPECT_EQ(bytes[i], 0);
  EXPECT_EQ(GlobalSize(block), 11u);
  EXPECT_EQ(GlobalHandle(bytes), block);
  // A second lock gives the same address and raises the count to 2. The first unlock lowers it to
  // 1 and returns TRUE, the second reaches 0 and returns FALSE, which here means unlocked, not
  // failed.
  EXPECT_EQ(GlobalLock(block), bytes);
  EXPECT_TRUE(GlobalUnlock(block)) << "still locked once";
  EXPECT_FALSE(GlobalUnlock(block));
  // GlobalFree returns null on success and the handle itself on failure, so the second call
  // reports a failure.
  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(GlobalFree(block), block) << "a freed handle is invalid";
  EXPECT_EQ(GlobalHandle(bytes), nullptr);

  // With fixed memory the handle is the address, so locking returns the same value.
  HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 4);
  EXPECT_EQ(GlobalLock(fixed), fixed);
  EXPECT_EQ(GlobalFree(fixed), nullptr);
  EXPECT_EQ(machine().openHandles().total(), 0);
}

TEST_F(EmuFaultsTest, HexDiffMarksTheDifferingLines) {
  // Rows hold eight bytes. The first row is equal and starts with a space; the second starts with
  // an asterisk, since 80 stands against 81 and the last expected byte has no counterpart.
  std::vector<uint8_t> expected = {1, 0, 0, 0, 0, 0, 0, 0, 0x80, 0};
  std::vector<uint8_t> actual = {1, 0, 0, 0, 0, 0, 0, 0, 0x81};
  std::string diff = emu::hexDiff(expected, actual);
  EXPECT_NE(diff.find(" 0000:  01 00"), std::string::npos) << diff;
  EXPECT_NE(diff.find("*0008:  80 00"), std::string::npos) << diff;
  EXPECT_NE(diff.find("| 81"), std::string::npos) << diff;
  EXPECT_EQ(emu::hexDiff(expected, expected), "");
}

TEST(EmuWsprintfTest, FormatsLikeWindows) {
  struct Case {
    const char* label;
    std::function<int(char*)> format;
    const char* expected;
  } cases[] = {
      {"date", [](char* o) { return wsprintfA(o, "%02u.%02u.%04u", 5u, 4u, 1999u); }, "05.04.1999"},
      {"time", [](char* o) { return wsprintfA(o, "%02u:%02u", 9u, 7u); }, "09:07"},
      {"lu reads 32 bits", [](char* o) { return wsprintfA(o, "%lu %lu", DWORD{4294967295u}, DWORD{7}); }, "4294967295 7"},
      {"negative d", [](char* o) { return wsprintfA(o, "%d,%ld,%i", -1, LONG{-2147483647 - 1}, 42); }, "-1,-2147483648,42"},
      {"signed rate", [](char* o) { return wsprintfA(o, "mon0,%d,%d,%d,%d", -3, 4, 0, -12); }, "mon0,-3,4,0,-12"},
      {"hex", [](char* o) { return wsprintfA(o, "%x %X %08X", 0xbeefu, 0xbeefu, 0x1Fu); }, "beef BEEF 0000001F"},
      {"strings", [](char* o) { return wsprintfA(o, "%s\\%s\\Modes\\%d\\%d,%d", "Class", "Display\\0000", 16, 800, 600); },
       "Class\\Display\\0000\\Modes\\16\\800,600"},
      {"width and left", [](char* o) { return wsprintfA(o, "[%5d|%-5d|%-4s|%3s]", 42, 42, "ab", "abcd"); }, "[   42|42   |ab  |abcd]"},
      {"zero pads negative", [](char* o) { return wsprintfA(o, "%05d", -42); }, "-0042"},
      {"char and percent", [](char* o) { return wsprintfA(o, "%c%%%c", 'a', 'b'); }, "a%b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    char out[1100];
    // The filler makes a missing terminator visible: the comparison would run on into the Z
    // characters.
    memset(out, 'Z', sizeof out);
    int length = c.format(out);
    EXPECT_STREQ(out, c.expected);
    EXPECT_EQ(length, static_cast<int>(strlen(c.expected)));
  }
  // Output stops at 1023 characters plus the terminator, 1024 bytes in all, which fits the buffer
  // of 1100 although the input has 2000.
  std::string longText(2000, 'x');
  char out[1100];
  EXPECT_EQ(wsprintfA(out, "%s", longText.c_str()), 1023);
  EXPECT_EQ(strlen(out), 1023u);
}

}  // namespace
