// Platform detection and the system shims: PlatformFlags, the multi-monitor
// shim and its fallbacks, the mode-change call, its result mapping, the sort.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <optional>
#include <string>
#include <vector>

#include "base/sort.h"
#include "com/display_hal.h"
#include "emu/machine.h"
#include "system/mode_change.h"
#include "system/multi_monitor_shim.h"
#include "system/platform_flags.h"

namespace {

// The order is part of what is tested: it is the order of the GetProcAddress calls, and the index
// of a name tells how many lookups happen before it.
const char* const kShimNames[] = {"GetSystemMetrics", "MonitorFromWindow",   "MonitorFromRect",
                                  "MonitorFromPoint", "EnumDisplayMonitors", "GetMonitorInfoA",
                                  "EnumDisplayDevicesA"};

// The two pointers the shim keeps, of the seven it looks up.
std::vector<FARPROC> shimPointers() {
  // Both are null whenever the shim is unavailable, so the tests compare this pair with two null
  // pointers.
  return {g_multiMonitorShim.getSystemMetrics, g_multiMonitorShim.enumDisplayDevices};
}

// Every test starts with the shim as the process loads it.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shim is a global that outlives the emulated machine. Several tests also call SetUp
    // inside their loops to get the state of a new process for each case.
    g_multiMonitorShim = MultiMonitorShim{};
    emu::resetMachine();
  }
  void TearDown() override {
    // The pointers were looked up on this test's machine, so they are dropped before another test
    // can use them.
    g_multiMonitorShim = MultiMonitorShim{};
    EXPECT_EQ(emu::machine().openHandles().total(), 0) << emu::machine().describeOpenHandles();
  }
};

// ---------------------------------------------------------------------------
// PlatformFlags

TEST_F(PlatformTest, PlatformFlagsAcrossVersionsBuildsAndBootModes) {
  // The minor version alone selects the system: 0 and 9 give PF_WIN95, 10 and 90 give PF_WIN98.
  // The build is taken from the low word, so 950 counts with or without a version above it, but
  // only on Windows 95: 0x040A03B6 also ends in 0x03B6, which is 950, and sets no build flag. Both
  // fail-safe modes give PF_SAFE_BOOT.
  struct Case {
    const char* label;
    emu::WindowsVersion version;
    emu::BootMode boot;
    DWORD flags;
  } cases[] = {
      {"95 build 950 (high word holds the version)", emu::WindowsVersion::windows95(), emu::BootMode::Normal,
       PF_NORMAL_BOOT | PF_WIN95 | PF_BUILD_950},
      {"95 build 1111", emu::WindowsVersion::windows95Osr2(), emu::BootMode::Normal, PF_NORMAL_BOOT | PF_WIN95},
      {"95 plain build 950", {4, 0, 950, 1, ""}, emu::BootMode::Normal, PF_NORMAL_BOOT | PF_WIN95 | PF_BUILD_950},
      {"95 build 950 fail-safe", emu::WindowsVersion::windows95(), emu::BootMode::FailSafe,
       PF_SAFE_BOOT | PF_WIN95 | PF_BUILD_950},
      {"98 normal", emu::WindowsVersion::windows98(), emu::BootMode::Normal, PF_NORMAL_BOOT | PF_WIN98},
      {"98 fail-safe", emu::WindowsVersion::windows98(), emu::BootMode::FailSafe, PF_SAFE_BOOT | PF_WIN98},
      {"98 SE fail-safe with network", emu::WindowsVersion::windows98Se(), emu::BootMode::FailSafeWithNetwork,
       PF_SAFE_BOOT | PF_WIN98},
      {"98 with a build of 950", {4, 10, 0x040A03B6, 1, ""}, emu::BootMode::Normal, PF_NORMAL_BOOT | PF_WIN98},
      {"minor version 9", {4, 9, 950, 1, ""}, emu::BootMode::Normal, PF_NORMAL_BOOT | PF_WIN95 | PF_BUILD_950},
      {"minor version 90", {4, 90, 3000, 1, ""}, emu::BootMode::Normal, PF_NORMAL_BOOT | PF_WIN98},
      {"major version not looked at", {5, 0, 2195, 2, ""}, emu::BootMode::Normal, PF_NORMAL_BOOT | PF_WIN95},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    emu::MachineBuilder().version(c.version).bootMode(c.boot).install();
    EXPECT_EQ(PlatformFlags(), c.flags);
  }
}

TEST_F(PlatformTest, AFailedGetVersionExAReadsAsWindows95WithoutBuild950) {
  // The machine is a build 950, so the missing PF_BUILD_950 below shows that nothing of its
  // version reached the flags.
  emu::MachineBuilder().version(emu::WindowsVersion::windows95()).getVersionFails().install();
  EXPECT_EQ(PlatformFlags(), PF_NORMAL_BOOT | PF_WIN95);
  // 148 is the size of OSVERSIONINFOA, five 4-byte fields and a 128-byte text; the 0 is the failed
  // result.
  EXPECT_EQ(emu::machine().actions("GetVersionExA"), std::vector<std::string>{"GetVersionExA(148)=0"});
}

TEST_F(PlatformTest, PlatformFlagsAsksTheSystemOnEveryCall) {
  emu::MachineBuilder().version(emu::WindowsVersion::windows98()).install();
  EXPECT_EQ(PlatformFlags(), PF_NORMAL_BOOT | PF_WIN98);
  // Boot mode and version change on the same machine between two calls. A remembered answer would
  // repeat the Windows 98 flags.
  emu::machine().setBootMode(emu::BootMode::FailSafe);
  emu::machine().setVersion(emu::WindowsVersion::windows95());
  EXPECT_EQ(PlatformFlags(), PF_SAFE_BOOT | PF_WIN95 | PF_BUILD_950);
  EXPECT_EQ(emu::machine().callCount("GetVersionExA"), 2);
}

// ---------------------------------------------------------------------------
// The multi-monitor shim

TEST_F(PlatformTest, TheShimLooksUpTheSevenFunctionsAndChecksTheVirtualScreen) {
  EXPECT_TRUE(multiMonitorAvailable());
  char user32[32];
  // The module handle differs from run to run, so the expected trace entry is built from the
  // machine's own value, in the hexadecimal form the trace uses.
  snprintf(user32, sizeof user32, "0x%llx", (unsigned long long)(uintptr_t)emu::machine().user32Module());
  std::vector<std::string> expected = {std::string("GetModuleHandleA(\"USER32\")=") + user32};
  for (const char* name : kShimNames) expected.push_back(std::string("GetProcAddress(USER32,\"") + name + "\")=found");
  // Indexes 78 and 79 are the virtual screen's width and height, 0 and 1 those of the primary
  // display. Each virtual side is read just before the primary side it is compared with.
  for (const char* metric : {"78)=1024", "0)=1024", "79)=768", "1)=768"})
    expected.push_back(std::string("GetSystemMetrics(") + metric);
  EXPECT_EQ(emu::machine().actions(), expected);
  // Done only after the trace has been compared, because these lookups pass through the same
  // emulated functions.
  HMODULE user32Module = GetModuleHandleA("USER32");
  EXPECT_EQ(shimPointers(), (std::vector<FARPROC>{GetProcAddress(user32Module, "GetSystemMetrics"),
                                                  GetProcAddress(user32Module, "EnumDisplayDevicesA")}));
}

TEST_F(PlatformTest, TheShimIsLookedUpOncePerProcess) {
  EXPECT_TRUE(multiMonitorAvailable());
  emu::machine().clearTrace();
  // A second lookup would now stop at this name and answer false, so the true below can only come
  // from the first result.
  emu::machine().removeUser32Function("MonitorFromRect");
  EXPECT_TRUE(multiMonitorAvailable());
  EXPECT_TRUE(emu::machine().trace().empty()) << emu::machine().actionsText();
}

TEST_F(PlatformTest, AnyMissingFunctionLeavesBothPointersNull) {
  // Takes each of the seven names away in turn, also the five whose pointers are not kept: one gap
  // makes the whole shim unavailable.
  for (size_t missing = 0; missing < 7; ++missing) {
    SCOPED_TRACE(kShimNames[missing]);
    SetUp();
    emu::machine().removeUser32Function(kShimNames[missing]);
    EXPECT_FALSE(multiMonitorAvailable());
    // For the later names GetSystemMetrics has already been found when the lookup stops, and its
    // pointer must not stay behind.
    EXPECT_EQ(shimPointers(), std::vector<FARPROC>(2, nullptr));
    // Index 0 gives one lookup and index 6 gives seven.
    EXPECT_EQ(emu::machine().callCount("GetProcAddress"), (int)missing + 1) << "stops at the first missing name";
    // Not asked again for the life of the process.
    emu::machine().restoreUser32Function(kShimNames[missing]);
    EXPECT_FALSE(multiMonitorAvailable());
    // The count has not moved: a failed lookup is remembered just as a successful one is.
    EXPECT_EQ(emu::machine().callCount("GetProcAddress"), (int)missing + 1);
  }
}

TEST_F(PlatformTest, WithoutUser32TheShimIsUnavailable) {
  emu::MachineBuilder().withoutUser32().install();
  EXPECT_FALSE(multiMonitorAvailable());
  // Without a module handle no name is looked up at all.
  EXPECT_EQ(emu::machine().callCount("GetProcAddress"), 0);
  EXPECT_EQ(shimPointers(), std::vector<FARPROC>(2, nullptr));
}

TEST_F(PlatformTest, AnImplausibleVirtualScreenMakesTheShimUnavailable) {
  // The primary display is 1024x768. Each side of the virtual screen must be at least as large;
  // equal is enough. One pixel less makes the shim unavailable although all seven functions were
  // found.
  struct Case {
    const char* label;
    int index;
    int value;
    bool available;
  } cases[] = {
      {"narrower than the primary", SM_CXVIRTUALSCREEN, 1023, false},
      {"lower than the primary", SM_CYVIRTUALSCREEN, 767, false},
      {"negative width", SM_CXVIRTUALSCREEN, -1, false},
      {"as wide as the primary", SM_CXVIRTUALSCREEN, 1024, true},
      {"wider than the primary", SM_CXVIRTUALSCREEN, 2048, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    // Has to follow SetUp, which resets the machine and would discard the override.
    emu::machine().overrideSystemMetric(c.index, c.value);
    EXPECT_EQ(multiMonitorAvailable(), c.available);
    EXPECT_EQ(shimPointers() == std::vector<FARPROC>(2, nullptr), !c.available);
  }
}

TEST_F(PlatformTest, WithoutTheMultiMonitorFunctionsTheMetricsAreThoseOfOneDisplay) {
  emu::MachineBuilder().withoutMultiMonitorFunctions().bootMode(emu::BootMode::FailSafe).install();
  // What the system would answer, which the fallback must not pass on.
  for (int index : {76, 77, 78, 79, 80, 81}) emu::machine().overrideSystemMetric(index, 4321);
  // 76 and 77 are the virtual origin, 78 and 79 its size, 80 the number of monitors and 81 whether
  // they share a colour format; these get fixed or primary-display answers. 67 is SM_CLEANBOOT,
  // whose 1 reflects the fail-safe boot chosen above, so this index still reaches the system, as
  // the primary size does.
  struct Case {
    int index;
    int answer;
  } cases[] = {{76, 0}, {77, 0}, {78, 1024}, {79, 768}, {80, 1}, {81, 1}, {67, 1}, {0, 1024}, {1, 768}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(shimGetSystemMetrics(c.index), c.answer);
  }
}

TEST_F(PlatformTest, WithTheMultiMonitorFunctionsTheMetricsComeFromTheSystem) {
  emu::machine().overrideSystemMetric(SM_CMONITORS, 3);
  // A negative origin is a valid answer, for a display to the left of the primary one, and must
  // not be turned into 0.
  emu::machine().overrideSystemMetric(SM_XVIRTUALSCREEN, -800);
  EXPECT_EQ(shimGetSystemMetrics(SM_CMONITORS), 3);
  EXPECT_EQ(shimGetSystemMetrics(SM_XVIRTUALSCREEN), -800);
}

TEST_F(PlatformTest, EnumDisplayDevicesGoesThroughTheShimWithItsArguments) {
  DISPLAY_DEVICEA device;
  memset(&device, 0, sizeof device);
  // 168 bytes cover the structure up to StateFlags: 4 for cb, 32 for the name, 128 for the
  // description and 4 for the flags.
  device.cb = 168;
  // Makes the shim do its lookups first, so that after clearTrace only the two enumeration calls
  // are left to compare.
  EXPECT_TRUE(multiMonitorAvailable());
  emu::machine().clearTrace();
  EXPECT_TRUE(shimEnumDisplayDevices(nullptr, 0, &device, 0));
  EXPECT_STREQ(device.DeviceName, "\\\\.\\Display1");
  // The machine has one display, so index 1 ends the enumeration.
  EXPECT_FALSE(shimEnumDisplayDevices(nullptr, 1, &device, 0));
  EXPECT_EQ(emu::machine().actions(), (std::vector<std::string>{"EnumDisplayDevicesA(null,0,168)=1",
                                                                "EnumDisplayDevicesA(null,1,168)=0"}));
}

TEST_F(PlatformTest, WithoutTheShimEnumDisplayDevicesFindsNoDeviceAndTouchesNothing) {
  emu::MachineBuilder().withoutMultiMonitorFunctions().install();
  DISPLAY_DEVICEA device;
  // A pattern that is not zero, so even a structure that was merely cleared would be noticed.
  memset(&device, 0xAB, sizeof device);
  EXPECT_FALSE(shimEnumDisplayDevices(nullptr, 0, &device, 0));
  std::vector<uint8_t> bytes = emu::bytesOf(&device, sizeof device);
  EXPECT_EQ(bytes, std::vector<uint8_t>(sizeof device, 0xAB));
  EXPECT_EQ(emu::machine().callCount("EnumDisplayDevicesA"), 0);
}

// ---------------------------------------------------------------------------
// The mode-change call

class ModeChangeTest : public PlatformTest {
 protected:
  // Counts successful lookups of this one name and skips those made for the multi-monitor shim,
  // which land in the same trace.
  size_t lookUpsOfChangeDisplaySettingsEx() {
    size_t n = 0;
    for (const std::string& action : emu::machine().actions("GetProcAddress"))
      n += action == "GetProcAddress(USER32,\"ChangeDisplaySettingsExA\")=found";
    return n;
  }
  void setDeviceName(const char* name) {
    // The whole buffer is cleared first, because the copy below leaves out the terminator and a
    // shorter name would otherwise keep the tail of the one before. `name` must be shorter than
    // DEVICE_NAME_SIZE; the copy has no bound of its own.
    for (DWORD i = 0; i < DEVICE_NAME_SIZE; ++i) hal.DeviceName[i] = 0;
    for (DWORD i = 0; name[i] != 0; ++i) hal.DeviceName[i] = name[i];
  }
  DEVMODEA refreshMode(DWORD rate) {
    DEVMODEA mode;
    prepareDevMode(&mode);
    // Only the refresh rate is marked as valid, so the request leaves size and depth unnamed.
    mode.dmFields = DM_DISPLAYFREQUENCY;
    mode.dmDisplayFrequency = rate;
    return mode;
  }
  DisplayHal hal;
};

// Every build of Windows 95, build 950 or a later one without
// ChangeDisplaySettingsExA.
TEST_F(ModeChangeTest, Windows95UsesChangeDisplaySettingsAAndNamesNoDevice) {
  struct Case {
    const char* label;
    const char* name;
    emu::MachineBuilder builder;
  } cases[] = {
      {"build 950, no name", "", emu::MachineBuilder().asWindows95()},
      {"build 950, Display", "Display", emu::MachineBuilder().asWindows95()},
      {"build 950, \\\\.\\Display1", "\\\\.\\Display1", emu::MachineBuilder().asWindows95()},
      {"build 1111, \\\\.\\Display1", "\\\\.\\Display1",
       emu::MachineBuilder().asWindows95().version(emu::WindowsVersion::windows95Osr2())},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const char* name = c.name;
    c.builder.install();
    // The forced answer keeps the emulated display's own mode list out of the result; the test is
    // about which function is called and with what.
    emu::machine().forceModeChangeResult(DISP_CHANGE_SUCCESSFUL);
    setDeviceName(name);
    DEVMODEA mode = refreshMode(75);
    EXPECT_EQ(changeDisplayMode(hal.DeviceName, &mode, CDS_UPDATEREGISTRY), DISP_CHANGE_SUCCESSFUL);
    ASSERT_EQ(emu::machine().modeChanges().size(), 1u);
    const emu::ModeChangeCall& call = emu::machine().modeChanges()[0];
    EXPECT_EQ(call.function, "ChangeDisplaySettingsA");
    // No device is recorded even when DeviceName holds "\\\\.\\Display1": ChangeDisplaySettingsA
    // has no parameter for one.
    EXPECT_FALSE(call.device.has_value());
    EXPECT_EQ(call.flags, (DWORD)CDS_UPDATEREGISTRY);
    ASSERT_TRUE(call.devMode.has_value());
    // The complete structure is compared, so a field altered on the way to the system would show.
    EXPECT_EQ(emu::bytesOf(&*call.devMode, 156), emu::bytesOf(&mode, 156));
    EXPECT_EQ(lookUpsOfChangeDisplaySettingsEx(), 0u) << emu::machine().actionsText();
  }
}

// The primary display is addressed by no name ("Display" is refused by the
// system); any other name is passed as it is.
TEST_F(ModeChangeTest, Windows98UsesTheLookedUpChangeDisplaySettingsExA) {
  // An empty name and "Display" in any of the tested spellings reach the system as a null device.
  // "dISPLAY" shows that letter case does not matter.
  struct Case {
    const char* deviceName;
    std::optional<std::string> passed;
  } cases[] = {
      {"", std::nullopt},
      {"Display", std::nullopt},
      {"dISPLAY", std::nullopt},
      {"\\\\.\\Display1", std::string("\\\\.\\Display1")},
      {"\\\\.\\Display2", std::string("\\\\.\\Display2")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("DeviceName \"") + c.deviceName + "\"");
    emu::resetMachine();
    // An answer other than 0, so the comparison below cannot be met by a result that merely
    // defaults to success.
    emu::machine().forceModeChangeResult(DISP_CHANGE_RESTART);
    setDeviceName(c.deviceName);
    DEVMODEA mode = refreshMode(85);
    EXPECT_EQ(changeDisplayMode(hal.DeviceName, &mode, CDS_UPDATEREGISTRY), DISP_CHANGE_RESTART);
    ASSERT_EQ(emu::machine().modeChanges().size(), 1u);
    const emu::ModeChangeCall& call = emu::machine().modeChanges()[0];
    EXPECT_EQ(call.function, "ChangeDisplaySettingsExA");
    EXPECT_EQ(call.device, c.passed);
    EXPECT_EQ(call.window, nullptr);
    EXPECT_EQ(call.flags, (DWORD)CDS_UPDATEREGISTRY);
    EXPECT_EQ(call.param, nullptr);
    ASSERT_TRUE(call.devMode.has_value());
    EXPECT_EQ(emu::bytesOf(&*call.devMode, 156), emu::bytesOf(&mode, 156));
    EXPECT_EQ(lookUpsOfChangeDisplaySettingsEx(), 1u);
  }
}

TEST_F(ModeChangeTest, ChangeDisplaySettingsExAIsLookedUpOnEveryCall) {
  DEVMODEA mode = refreshMode(60);
  emu::machine().forceModeChangeResult(DISP_CHANGE_SUCCESSFUL);
  changeDisplayMode(hal.DeviceName, &mode, CDS_UPDATEREGISTRY);
  changeDisplayMode(hal.DeviceName, &mode, CDS_UPDATEREGISTRY);
  // Unlike the shim's pointers, this one is not kept between calls.
  EXPECT_EQ(lookUpsOfChangeDisplaySettingsEx(), 2u);
}

TEST_F(ModeChangeTest, WithoutChangeDisplaySettingsExAOutsideWindows95TheChangeFails) {
  // Outside Windows 95 there is no fall-back on ChangeDisplaySettingsA: the call answers
  // DISP_CHANGE_FAILED by itself and the system sees no mode change.
  struct Case {
    const char* label;
    emu::MachineBuilder builder;
  } cases[] = {
      {"function missing", emu::MachineBuilder().withoutUser32Function("ChangeDisplaySettingsExA")},
      {"USER32 missing", emu::MachineBuilder().withoutUser32()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    c.builder.install();
    DEVMODEA mode = refreshMode(60);
    EXPECT_EQ(changeDisplayMode(hal.DeviceName, &mode, CDS_UPDATEREGISTRY), DISP_CHANGE_FAILED);
    EXPECT_TRUE(emu::machine().modeChanges().empty());
  }
}

TEST_F(ModeChangeTest, TheSystemAnswerIsPassedOnUnchanged) {
  // 77 is no defined result. It must come through like the others, since giving the number a
  // meaning is left to mapModeChangeResult.
  for (LONG answer : {-6, -5, -1, 0, 1, 2, 77}) {
    SCOPED_TRACE(answer);
    // Both routes are tried, ChangeDisplaySettingsA on Windows 95 and the looked-up function
    // elsewhere.
    for (bool windows95 : {true, false}) {
      (windows95 ? emu::MachineBuilder().asWindows95() : emu::MachineBuilder()).install();
      emu::machine().forceModeChangeResult(answer);
      DEVMODEA mode = refreshMode(60);
      EXPECT_EQ(changeDisplayMode(hal.DeviceName, &mode, CDS_UPDATEREGISTRY), answer);
    }
  }
}

// Every failure the system reports reads as a failure.
TEST(ModeChangeResultTest, MapsEveryAnswer) {
  // Only -4 and 1 have results of their own. Every other negative answer in the table, down to the
  // smallest LONG, becomes HAL_MODE_FAILED, and 0 and the positive ones above 1 become HAL_OK.
  struct Case {
    LONG answer;
    HalResult result;
  } cases[] = {
      {-6, HAL_MODE_FAILED},  // DISP_CHANGE_BADDUALVIEW
      {-5, HAL_MODE_FAILED},  // DISP_CHANGE_BADPARAM
      {-4, HAL_BAD_FLAGS},    // DISP_CHANGE_BADFLAGS
      {-3, HAL_MODE_FAILED},  // DISP_CHANGE_NOTUPDATED
      {-2, HAL_MODE_FAILED},  // DISP_CHANGE_BADMODE
      {-1, HAL_MODE_FAILED},  // DISP_CHANGE_FAILED
      {0, HAL_OK},            // DISP_CHANGE_SUCCESSFUL
      {1, HAL_RESTART},       // DISP_CHANGE_RESTART
      {2, HAL_OK},
      {0x7FFFFFFF, HAL_OK},
      {(LONG)0x80000000, HAL_MODE_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(mapModeChangeResult(c.answer), c.result);
  }
}

// ---------------------------------------------------------------------------
// The sort and the DEVMODE

TEST(SortAscendingTest, SortsTheFirstCountValuesByUnsignedComparison) {
  const DWORD kGuard = 0xDEADBEEF;
  // Values beyond `count` must stay where they are: {9, 8, 7, 1} with count 3 becomes {7, 8, 9,
  // 1}, although 1 is the smallest.
  struct Case {
    const char* label;
    std::vector<DWORD> values;
    DWORD count;
    std::vector<DWORD> sorted;
  } cases[] = {
      {"duplicates and the top value", {3, 0xFFFFFFFF, 1, 3}, 4, {1, 3, 3, 0xFFFFFFFF}},
      {"unsigned, not signed", {0x80000000, 1, 0x7FFFFFFF}, 3, {1, 0x7FFFFFFF, 0x80000000}},
      {"reversed", {5, 4, 3, 2, 1}, 5, {1, 2, 3, 4, 5}},
      {"only the first count", {9, 8, 7, 1}, 3, {7, 8, 9, 1}},
      {"count 1", {9, 8}, 1, {9, 8}},
      {"count 0", {9, 8}, 0, {9, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<DWORD> values = c.values;
    // Sits directly behind the last value, so where count equals the number of values a sort that
    // goes one element too far works on the guard.
    values.push_back(kGuard);
    sortAscending(values.data(), c.count);
    std::vector<DWORD> expected = c.sorted;
    expected.push_back(kGuard);
    EXPECT_EQ(values, expected);
  }
  std::vector<DWORD> many;
  // 7919 is odd and so shares no factor with 256: the products modulo 256 give each number from 0
  // to 255 once, in the order 0, 239, 222 and so on. Sorted, element i must therefore equal i.
  for (DWORD i = 0; i < 256; ++i) many.push_back((i * 7919u) % 256u);
  sortAscending(many.data(), 256);
  for (DWORD i = 0; i < 256; ++i) EXPECT_EQ(many[i], i);
}

TEST(PrepareDevModeTest, ClearsAll156BytesAndSetsTheSize) {
  DEVMODEA mode;
  // Simulates an uninitialised structure on the stack; any byte prepareDevMode leaves out stays
  // 0xCC and fails the comparison.
  memset(&mode, 0xCC, sizeof mode);
  prepareDevMode(&mode);
  std::vector<uint8_t> expected(156, 0);
  // Offset 36 follows the 32-byte device name and two 2-byte version fields. 156 fits in one byte,
  // so the high byte of dmSize at offset 37 stays 0.
  expected[36] = 156;  // dmSize, little-endian; dmDriverExtra 0
  EXPECT_EQ(emu::bytesOf(&mode, sizeof mode), expected);
}

}  // namespace
