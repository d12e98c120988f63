// The emulated display devices: device-context forms, escapes routed to the
// driver, mode lists and mode changes, system metrics and USER32 look-ups.
#include <string.h>

#include <gtest/gtest.h>

#include "emu/machine.h"

namespace {

using emu::DisplayMode;
using emu::machine;

// Answers every escape by adding 1 to each byte of the output, and records
// the modes it is told.
class CountingDriver : public emu::DisplayDriver {
 public:
  // Ignores the input and works on whatever the output buffer already holds. Callers here pass one
  // buffer for both, so a packet starting 1, 0, 0, 0 with 4 output bytes comes back as 2, 1, 1, 1,
  // and bytes past outSize stay as they were.
  int escape(int, int, const void*, int outSize, void* out) override {
    auto* bytes = static_cast<uint8_t*>(out);
    for (int i = 0; i < outSize; ++i) ++bytes[i];
    return 1;
  }
  // Lets a test count how often the driver was told of a change, and so tell an applied change
  // from a refused one.
  void modeChanged(const DisplayMode& mode) override { modes.push_back(mode); }
  std::vector<DisplayMode> modes;
};

// Builds a device that starts in 800x600x16 at 60 Hz. The tests below lean on this mode list:
// 800x600x16 is there at two rates so that a choice of refresh has to be made, 640x480 exists only
// at 8 bpp, no mode has 32 bpp, and the last index is 3. A change to the list or its order shifts
// their expected values.
emu::DisplayDevice device(const char* name, DWORD flags, LONG left, std::shared_ptr<emu::DisplayDriver> driver) {
  emu::DisplayDevice d;
  d.name = name;
  d.stateFlags = flags;
  d.left = left;
  d.modes = {{640, 480, 8, 60}, {800, 600, 16, 60}, {800, 600, 16, 75}, {1024, 768, 16, 85}};
  d.current = {800, 600, 16, 60};
  d.driver = std::move(driver);
  return d;
}

// Installs a desktop of two 800x600 displays side by side, the primary at 0 and the other at 800.
// Only the primary has a driver, so the second one shows what happens to escapes and mode changes
// when there is none.
class EmuDisplayTest : public ::testing::Test {
 protected:
  // Also called by hand between table rows, so it has to rebuild everything: a new driver and a
  // new machine, with empty records and the starting mode in effect.
  void SetUp() override {
    driver = std::make_shared<CountingDriver>();
    emu::MachineBuilder()
        .display(device("\\\\.\\Display1", DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | DISPLAY_DEVICE_PRIMARY_DEVICE, 0, driver))
        .display(device("\\\\.\\Display2", DISPLAY_DEVICE_ATTACHED_TO_DESKTOP, 800, nullptr))
        .install();
    // Drops any mode the driver was told while the machine was being installed, so that a test
    // counts only its own changes.
    driver->modes.clear();
  }
  std::shared_ptr<CountingDriver> driver;
};

// Driver names and device names match in any case. "Display" counts only as the driver argument:
// given as the device it yields no context, just like an empty or unknown name.
TEST_F(EmuDisplayTest, CreateDcFormsOfWindows98) {
  struct Case {
    const char* label;
    const char* driver;
    const char* device;
    const char* expected;  // device name, or null for no context
  } cases[] = {
      {"driver Display", "Display", nullptr, "\\\\.\\Display1"},
      {"driver DISPLAY", "DISPLAY", nullptr, "\\\\.\\Display1"},
      {"device name", nullptr, "\\\\.\\Display2", "\\\\.\\Display2"},
      {"device name any case", nullptr, "\\\\.\\DISPLAY1", "\\\\.\\Display1"},
      {"device Display", nullptr, "Display", nullptr},
      {"empty device", nullptr, "", nullptr},
      {"unknown device", nullptr, "\\\\.\\Display3", nullptr},
      {"other driver", "Printer", nullptr, nullptr},
      {"nothing", nullptr, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    HDC dc = CreateDCA(c.driver, c.device, nullptr, nullptr);
    // These rows skip the rest of the loop because there is no context to send through or to
    // delete.
    if (!c.expected) {
      EXPECT_EQ(dc, nullptr);
      continue;
    }
    ASSERT_NE(dc, nullptr);
    BYTE packet[4] = {1, 2, 3, 4};
    // The escape is sent only to find out which display the context belongs to: the machine
    // records the device name with each escape. This works for Display2 as well, since the call is
    // recorded even though no driver answers it.
    ExtEscape(dc, 8889, 4, reinterpret_cast<LPCSTR>(packet), 4, reinterpret_cast<LPSTR>(packet));
    EXPECT_EQ(machine().escapes().back().device, c.expected);
    EXPECT_EQ(DeleteDC(dc), TRUE);
  }
  // The contexts opened in the loop must all be closed again, and a failure prints which handles
  // are still open.
  EXPECT_EQ(machine().openHandles().total(), 0) << machine().describeOpenHandles();
}

TEST_F(EmuDisplayTest, EscapesReachTheDriverAndAreRecorded) {
  HDC dc = CreateDCA("Display", nullptr, nullptr, nullptr);
  BYTE packet[8] = {1, 0, 0, 0, 9, 9, 9, 9};
  EXPECT_EQ(ExtEscape(dc, 8888, 8, reinterpret_cast<LPCSTR>(packet), 4, reinterpret_cast<LPSTR>(packet)), 1);
  ASSERT_EQ(machine().escapes().size(), 1u);
  const emu::EscapeCall& call = machine().escapes()[0];
  EXPECT_EQ(call.escape, 8888);
  EXPECT_EQ(call.inSize, 8);
  EXPECT_EQ(call.outSize, 4);
  // The record holds the input as it was before the driver ran. Both pointers name the same
  // buffer, whose first byte has become 2 by now, so the machine has to copy the input ahead of
  // the call.
  EXPECT_EQ(call.in, (std::vector<uint8_t>{1, 0, 0, 0, 9, 9, 9, 9}));
  // Only the 4 declared output bytes are recorded, each raised by one: 1, 0, 0, 0 became 2, 1, 1,
  // 1.
  EXPECT_EQ(call.out, (std::vector<uint8_t>{2, 1, 1, 1}));
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 800);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 600);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 16);
  EXPECT_EQ(GetDeviceCaps(dc, VREFRESH), 60);
  DeleteDC(dc);

  dc = CreateDCA(nullptr, "\\\\.\\Display2", nullptr, nullptr);
  EXPECT_EQ(ExtEscape(dc, 8888, 8, reinterpret_cast<LPCSTR>(packet), 8, reinterpret_cast<LPSTR>(packet)), 0)
      << "a device without a driver answers nothing";
  // The 2 is left over from the first escape. A 3 would mean that the driver of the other display
  // had been reached.
  EXPECT_EQ(packet[0], 2);
  DeleteDC(dc);
  // The handle is stale from here on: an escape on it returns 0 and a second delete fails instead
  // of closing something else.
  EXPECT_EQ(ExtEscape(dc, 8888, 8, reinterpret_cast<LPCSTR>(packet), 8, reinterpret_cast<LPSTR>(packet)), 0);
  EXPECT_EQ(DeleteDC(dc), FALSE);
  // The failed delete is logged too, with its result after the equals sign. The text contains the
  // handle's value, so it depends on how the emulator numbers its handles and on how many were
  // created before this one.
  EXPECT_EQ(machine().actions("DeleteDC").back(), "DeleteDC(0x10004)=0");
}

DEVMODEA modeRequest(DWORD fields, DWORD width, DWORD height, DWORD bpp, DWORD frequency) {
  DEVMODEA mode;
  // Clearing first gives the members that are not set below a known value, which matters because a
  // test later compares the whole structure byte by byte.
  memset(&mode, 0, sizeof mode);
  mode.dmSize = sizeof mode;
  mode.dmFields = fields;
  mode.dmPelsWidth = width;
  mode.dmPelsHeight = height;
  mode.dmBitsPerPel = bpp;
  mode.dmDisplayFrequency = frequency;
  return mode;
}

// Each row starts from 800x600x16 at 60 Hz, and what the request does not name is taken from
// there. With the frequency alone set to 75 the result is 800x600x16 at 75, while 72 is not listed
// for that size and is refused, leaving 60 in effect.
TEST_F(EmuDisplayTest, ModeChangesApplyListedModesOnly) {
  const DWORD size = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
  struct Case {
    const char* label;
    const char* device;
    DEVMODEA mode;
    LONG expected;
    DisplayMode after;  // of the primary
  } cases[] = {
      {"listed size, no stored choice: the lowest", nullptr, modeRequest(size, 800, 600, 16, 0), DISP_CHANGE_SUCCESSFUL, {800, 600, 16, 60}},
      {"listed size, refresh chosen", nullptr, modeRequest(size, 1024, 768, 16, 0), DISP_CHANGE_SUCCESSFUL, {1024, 768, 16, 85}},
      {"frequency only", nullptr, modeRequest(DM_DISPLAYFREQUENCY, 0, 0, 0, 75), DISP_CHANGE_SUCCESSFUL, {800, 600, 16, 75}},
      {"frequency 0 is the system's choice", nullptr, modeRequest(DM_DISPLAYFREQUENCY, 0, 0, 0, 0), DISP_CHANGE_SUCCESSFUL, {800, 600, 16, 60}},
      {"frequency -1 is the system's choice", nullptr, modeRequest(DM_DISPLAYFREQUENCY, 0, 0, 0, 0xFFFFFFFF), DISP_CHANGE_SUCCESSFUL, {800, 600, 16, 60}},
      {"unlisted refresh", nullptr, modeRequest(DM_DISPLAYFREQUENCY, 0, 0, 0, 72), DISP_CHANGE_BADMODE, {800, 600, 16, 60}},
      {"unlisted depth", nullptr, modeRequest(size, 800, 600, 32, 0), DISP_CHANGE_BADMODE, {800, 600, 16, 60}},
      {"fields not named are ignored", nullptr, modeRequest(DM_PELSWIDTH | DM_PELSHEIGHT, 640, 480, 16, 0), DISP_CHANGE_BADMODE, {800, 600, 16, 60}},
      {"device named", "\\\\.\\display1", modeRequest(DM_DISPLAYFREQUENCY, 0, 0, 0, 75), DISP_CHANGE_SUCCESSFUL, {800, 600, 16, 75}},
      {"Display is refused", "Display", modeRequest(DM_DISPLAYFREQUENCY, 0, 0, 0, 75), DISP_CHANGE_BADPARAM, {800, 600, 16, 60}},
      {"other device", "\\\\.\\Display2", modeRequest(DM_DISPLAYFREQUENCY, 0, 0, 0, 75), DISP_CHANGE_SUCCESSFUL, {800, 600, 16, 60}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Gives the row a fresh machine. Without it a rate set by one row would be the starting point
    // of the next, and the record of mode changes would hold more than one entry.
    SetUp();
    EXPECT_EQ(ChangeDisplaySettingsExA(c.device, &c.mode, nullptr, CDS_UPDATEREGISTRY, nullptr), c.expected);
    // This is the primary's mode even in the row that names Display2, where the call succeeds and
    // the primary must stay at 60 Hz.
    const DisplayMode& now = machine().primaryDisplay()->current;
    EXPECT_EQ(now.width, c.after.width);
    EXPECT_EQ(now.height, c.after.height);
    EXPECT_EQ(now.bitsPerPixel, c.after.bitsPerPixel);
    EXPECT_EQ(now.refresh, c.after.refresh);
    // The driver belongs to the primary, so it hears of a change only when the change succeeded
    // and was meant for the primary. The exception is picked by its label, so renaming the "other
    // device" row means changing this line too.
    bool toldPrimary = c.expected == DISP_CHANGE_SUCCESSFUL && std::string(c.label) != "other device";
    EXPECT_EQ(driver->modes.size(), toldPrimary ? 1u : 0u);
    // A refused request is recorded as well, so the count is 1 in the failing rows too.
    ASSERT_EQ(machine().modeChanges().size(), 1u);
    EXPECT_EQ(machine().modeChanges()[0].flags, static_cast<DWORD>(CDS_UPDATEREGISTRY));
    EXPECT_EQ(memcmp(&*machine().modeChanges()[0].devMode, &c.mode, sizeof c.mode), 0);
    // A null device name is recorded as absent, which keeps it apart from an empty name.
    EXPECT_EQ(machine().modeChanges()[0].device.has_value(), c.device != nullptr);
  }
}

// A mode change without a frequency takes the rate the driver keeps for the
// new mode where that mode lists it, else the adapter's default (the lowest).
TEST_F(EmuDisplayTest, ModeChangeWithoutAFrequencyTakesTheStoredChoiceOfTheNewMode) {
  const std::string node = "System\\CurrentControlSet\\Services\\Class\\Display\\0000";
  struct Case {
    const char* label;
    std::string key, name, text;  // the one stored value (key relative to the node)
    uint32_t refresh;             // of 800x600x16 afterwards
  } cases[] = {
      {"the mode's own choice", "\\Modes\\16\\800,600", "RefreshRate", "75", 75},
      {"the per-size choice", "\\Default", "KVDrv800x600", "75", 75},
      {"the driver's choice", "\\Default", "RefreshRate", "75", 75},
      {"a choice the mode does not list", "\\Modes\\16\\800,600", "RefreshRate", "85", 60},
      {"optimal", "\\Default", "RefreshRate", "-1", 60},
      {"another mode's choice", "\\Modes\\16\\1024,768", "RefreshRate", "75", 60},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.label);
    emu::DisplayDevice d = device("\\\\.\\Display1", DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | DISPLAY_DEVICE_PRIMARY_DEVICE, 0, nullptr);
    // Starting at 1024x768 and 85 Hz makes the request below a real change of resolution. It also
    // shows that the old rate is not carried over: 800x600x16 lists only 60 and 75, and the rows
    // without a usable choice end at 60.
    d.current = {1024, 768, 16, 85};
    d.deviceKey = node;
    // One value is stored per row on a newly built machine, so a choice written for an earlier row
    // cannot decide a later one.
    emu::MachineBuilder()
        .display(d)
        .with([&](emu::Machine& m) { m.registry().setText(HKEY_LOCAL_MACHINE, node + c.key, c.name, c.text); })
        .install();
    // The frequency is not among the named fields, which leaves the rate to the emulated system.
    // With 75 stored it becomes 75. A stored 85 is not listed for this mode, so the lowest listed
    // rate, 60, is used.
    DEVMODEA mode = modeRequest(DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL, 800, 600, 16, 0);
    EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_UPDATEREGISTRY), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(machine().primaryDisplay()->current.refresh, c.refresh);
  }
}

TEST_F(EmuDisplayTest, ForcedModeChangeAnswerIsRecordedNotApplied) {
  // From here the machine gives this answer instead of working one out, although the 75 Hz request
  // below would otherwise be accepted.
  machine().forceModeChangeResult(DISP_CHANGE_RESTART);
  DEVMODEA mode = modeRequest(DM_DISPLAYFREQUENCY, 0, 0, 0, 75);
  EXPECT_EQ(ChangeDisplaySettingsA(&mode, CDS_UPDATEREGISTRY), DISP_CHANGE_RESTART);
  EXPECT_EQ(machine().primaryDisplay()->current.refresh, 60u);
  // The logged text reads as the field mask (0x400000 is DM_DISPLAYFREQUENCY), then width x height
  // @ frequency, then the flags (0x1 is CDS_UPDATEREGISTRY), and finally the result, 1 for
  // DISP_CHANGE_RESTART. Width and height are 0 because the request left them out.
  EXPECT_EQ(machine().actions("ChangeDisplaySettingsA"),
            std::vector<std::string>{"ChangeDisplaySettingsA({0x400000,0x0x0@75},0x1)=1"});
}

TEST_F(EmuDisplayTest, EnumDisplaySettingsAndDevices) {
  DEVMODEA mode;
  memset(&mode, 0, sizeof mode);
  // Index 3 is the last of the four listed modes. Index 4 must fail, since callers detect the end
  // of the list that way.
  ASSERT_TRUE(EnumDisplaySettingsA(nullptr, 3, &mode));
  EXPECT_EQ(mode.dmPelsWidth, 1024u);
  EXPECT_EQ(mode.dmDisplayFrequency, 85u);
  // The mask is 0x80000 for the width, 0x100000 for the height and 0x40000 for the depth, together
  // 0x1C0000.
  EXPECT_EQ(mode.dmFields & (DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL), 0x1C0000u);
  EXPECT_FALSE(EnumDisplaySettingsA(nullptr, 4, &mode));
  EXPECT_FALSE(EnumDisplaySettingsA("\\\\.\\Display9", 0, &mode));
  ASSERT_TRUE(EnumDisplaySettingsA("\\\\.\\Display2", ENUM_CURRENT_SETTINGS, &mode));
  EXPECT_EQ(mode.dmPelsWidth, 800u);

  // The 168-byte form of Windows 98: nothing past StateFlags is written.
  uint8_t buffer[sizeof(DISPLAY_DEVICEA)];
  // The filler makes a stray write visible: the byte at offset 168, the first one past the
  // declared size, must still be 0xEE after the call.
  memset(buffer, 0xEE, sizeof buffer);
  auto* dd = reinterpret_cast<DISPLAY_DEVICEA*>(buffer);
  // 168 is 4 bytes of cb, 32 of DeviceName, 128 of DeviceString and 4 of StateFlags. The caller's
  // cb limits what may be written, not the size of the structure this test was built with.
  dd->cb = 168;
  ASSERT_TRUE(EnumDisplayDevicesA(nullptr, 1, dd, 0));
  EXPECT_STREQ(dd->DeviceName, "\\\\.\\Display2");
  EXPECT_EQ(dd->StateFlags, static_cast<DWORD>(DISPLAY_DEVICE_ATTACHED_TO_DESKTOP));
  EXPECT_EQ(buffer[168], 0xEE);
  EXPECT_FALSE(EnumDisplayDevicesA(nullptr, 2, dd, 0));
  EXPECT_FALSE(EnumDisplayDevicesA("\\\\.\\Display1", 0, dd, 0));
  // A declared size too small for those four members is refused, even though device 0 exists.
  dd->cb = 100;
  EXPECT_FALSE(EnumDisplayDevicesA(nullptr, 0, dd, 0));
}

TEST_F(EmuDisplayTest, SystemMetricsFollowTheDevices) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  // The second display starts at 800 and is 800 wide, so the desktop spans 1600. Both are 600 high
  // and begin at the same top edge, so the height stays 600.
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 1600);
  EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 600);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CLEANBOOT), 0);
  machine().setBootMode(emu::BootMode::FailSafeWithNetwork);
  EXPECT_EQ(GetSystemMetrics(SM_CLEANBOOT), 2);
  // An override wins over the value computed from the devices, which would still be 1600.
  machine().overrideSystemMetric(SM_CXVIRTUALSCREEN, 10);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 10);

  // Installing another machine discards the override and the two displays of the fixture. The
  // Windows 95 preset answers 0 for the virtual screen, a metric it does not know, and 1024 is the
  // width of the builder's own default display.
  emu::MachineBuilder().asWindows95().install();
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
}

TEST_F(EmuDisplayTest, User32LookUpsPerPreset) {
  struct Case {
    const char* label;
    emu::MachineBuilder builder;
    bool monitorFunctions;
    bool changeEx;
  } cases[] = {
      {"Windows 98", emu::MachineBuilder(), true, true},
      {"Windows 98 without multi-monitor", emu::MachineBuilder().withoutMultiMonitorFunctions(), false, true},
      {"Windows 95", emu::MachineBuilder().asWindows95(), false, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.label);
    c.builder.install();
    // Module names match in any case and with or without the extension, and both spellings must
    // give the same handle.
    HMODULE user32 = GetModuleHandleA("user32.DLL");
    ASSERT_NE(user32, nullptr);
    EXPECT_EQ(GetModuleHandleA("USER32"), user32);
    EXPECT_EQ(GetProcAddress(user32, "GetMonitorInfoA") != nullptr, c.monitorFunctions);
    EXPECT_EQ(GetProcAddress(user32, "EnumDisplayDevicesA") != nullptr, c.monitorFunctions);
    EXPECT_EQ(GetProcAddress(user32, "ChangeDisplaySettingsExA") != nullptr, c.changeEx);
    EXPECT_NE(GetProcAddress(user32, "GetSystemMetrics"), nullptr);
  }
  // The last row of the table is still installed here, so the looked-up function runs against the
  // Windows 95 preset with its 1024-wide screen. This shows that the returned address can really
  // be called.
  auto getMetrics = reinterpret_cast<INT (*)(INT)>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("USER32"), "GetSystemMetrics")));
  EXPECT_EQ(getMetrics(SM_CXSCREEN), 1024);
  machine().setUser32Loaded(false);
  EXPECT_EQ(GetModuleHandleA("USER32"), nullptr);

  OSVERSIONINFOA info;
  memset(&info, 0, sizeof info);
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(info.dwMinorVersion, 0u);
  // Still the Windows 95 preset. On Windows 9x the high word of the build number repeats the major
  // and minor version, 4 and 0, and the low word holds the build itself, 0x3B6 or 950.
  EXPECT_EQ(info.dwBuildNumber, 0x040003B6u);
}

}  // namespace
