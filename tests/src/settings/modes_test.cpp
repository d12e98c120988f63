// IDisplayModes: the system's mode list, mode changes and the mode in effect
// on Windows 95 before any Open, on Windows 98 with a named device, and on
// Windows 98 with the primary display named "Display" or not at all.
#include "settings_fixture.h"

namespace settings_test {
namespace {

const char kSecond[] = "\\\\.\\Display2";

emu::DisplayDevice secondDisplay() {
  emu::DisplayDevice display;
  display.name = kSecond;
  display.stateFlags = DISPLAY_DEVICE_ATTACHED_TO_DESKTOP;
  display.modes = {{1024, 768, 32, 60}, {1280, 1024, 32, 75}};
  display.current = {1280, 1024, 32, 75};
  return display;
}

class ModesTest : public SettingsTest {
 protected:
  void setDeviceName(const char* name) { copyText(hal->DeviceName, DEVICE_NAME_SIZE, name); }

  std::vector<std::string> listModes(LONG* count) {
    for (DisplayModeRecord& record : records) record = {0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE};
    EXPECT_EQ(HAL_OK, hal->EnumModes(count, records.data()));
    std::vector<std::string> listed;
    for (LONG i = 0; i < *count; ++i)
      listed.push_back(std::to_string(records[i].Width) + "x" + std::to_string(records[i].Height) + "x" +
                       std::to_string(records[i].BitsPerPixel));
    return listed;
  }

  std::string currentMode() {
    DWORD width = 7, height = 7, depth = 7;
    EXPECT_EQ(HAL_OK, hal->GetCurrentMode(&width, &height, &depth));
    return std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  }

  std::vector<DisplayModeRecord> records = std::vector<DisplayModeRecord>(KVHAL_MAX_MODES + 8);
};

TEST_F(ModesTest, OnWindows95AllThreeAddressTheOneDisplayBeforeAnyOpen) {
  build(emu::MachineBuilder().asWindows95());
  hal->Release();
  hal = new DisplayHal;  // a new object: no escape number, no names
  emu::machine().primaryDisplay()->modes = {{640, 480, 8, 60}, {640, 480, 8, 72}, {640, 480, 8, 75}, {800, 600, 16, 60}};
  emu::machine().clearTrace();

  LONG count = -1;
  EXPECT_EQ((std::vector<std::string>{"640x480x8", "640x480x8", "640x480x8", "800x600x16"}), listModes(&count));
  EXPECT_EQ("EnumDisplaySettingsA(null,0)=1 640x480x8@60", emu::machine().actions("EnumDisplaySettingsA")[0]);
  EXPECT_EQ("EnumDisplaySettingsA(null,4)=0", emu::machine().actions("EnumDisplaySettingsA").back());

  EXPECT_EQ("800x600x16", currentMode());
  EXPECT_EQ("CreateDCA(\"Display\",null)=\\\\.\\Display1", emu::machine().actions("CreateDCA")[0]);

  EXPECT_EQ(HAL_OK, hal->SetMode(640, 480, 8));
  ASSERT_EQ(1u, emu::machine().modeChanges().size());
  const emu::ModeChangeCall& call = emu::machine().modeChanges()[0];
  EXPECT_EQ("ChangeDisplaySettingsA", call.function);
  EXPECT_EQ(DWORD(CDS_UPDATEREGISTRY), call.flags);
  ASSERT_TRUE(call.devMode);
  EXPECT_EQ(156, call.devMode->dmSize);
  EXPECT_EQ(0x1C0000u, call.devMode->dmFields) << "no display frequency: the system chooses it";
  EXPECT_EQ(0u, call.devMode->dmDisplayFrequency);
  EXPECT_EQ("640x480x8", currentMode());
}

// Windows 95 has one display: the mode queries address it as the primary
// display whatever name the object holds.
TEST_F(ModesTest, OnWindows95ANamedDeviceIsAddressedAsThePrimaryDisplay) {
  build(emu::MachineBuilder().asWindows95());
  setDeviceName("\\\\.\\Display1");
  emu::machine().clearTrace();
  LONG count = 0;
  EXPECT_EQ(emu::standardModes().size(), size_t(listModes(&count).size()));
  EXPECT_EQ("EnumDisplaySettingsA(null,0)=1 640x480x8@60", emu::machine().actions("EnumDisplaySettingsA")[0]);
  EXPECT_EQ("800x600x16", currentMode());
  EXPECT_EQ((std::vector<std::string>{"CreateDCA(\"Display\",null)=\\\\.\\Display1"}),
            emu::machine().actions("CreateDCA"));
}

TEST_F(ModesTest, OnWindows98ANamedDeviceIsAddressedByItsName) {
  build(emu::MachineBuilder().display(secondDisplay()));
  setDeviceName(kSecond);
  emu::machine().clearTrace();

  LONG count = 0;
  EXPECT_EQ((std::vector<std::string>{"1024x768x32", "1280x1024x32"}), listModes(&count));
  EXPECT_EQ("EnumDisplaySettingsA(\"\\\\.\\Display2\",0)=1 1024x768x32@60",
            emu::machine().actions("EnumDisplaySettingsA")[0]);
  EXPECT_EQ("1280x1024x32", currentMode());
  EXPECT_EQ("CreateDCA(null,\"\\\\.\\Display2\")=\\\\.\\Display2", emu::machine().actions("CreateDCA")[0]);

  EXPECT_EQ(HAL_OK, hal->SetMode(1024, 768, 32));
  ASSERT_EQ(1u, emu::machine().modeChanges().size());
  EXPECT_EQ("ChangeDisplaySettingsExA", emu::machine().modeChanges()[0].function);
  EXPECT_EQ(std::optional<std::string>(kSecond), emu::machine().modeChanges()[0].device);
  EXPECT_EQ("1024x768x32", currentMode());
  EXPECT_EQ(800u, emu::machine().primaryDisplay()->current.width) << "the primary display is left alone";
}

TEST_F(ModesTest, OnWindows98AnEmptyOrDisplayNameMeansThePrimaryDisplay) {
  build(emu::MachineBuilder().display(secondDisplay()));
  for (const char* name : {"", "Display", "DISPLAY"}) {
    SCOPED_TRACE(std::string("DeviceName \"") + name + "\"");
    setDeviceName(name);
    emu::machine().clearTrace();
    LONG count = 0;
    EXPECT_EQ(emu::standardModes().size(), size_t(listModes(&count).size()));
    EXPECT_EQ("EnumDisplaySettingsA(null,0)=1 640x480x8@60", emu::machine().actions("EnumDisplaySettingsA")[0]);
    EXPECT_EQ("800x600x16", currentMode());
    EXPECT_EQ("CreateDCA(\"Display\",null)=\\\\.\\Display1", emu::machine().actions("CreateDCA")[0]);
  }
}

TEST_F(ModesTest, EnumModesStopsAtTheCapacityAndClearsTheFirstRecord) {
  struct Case {
    const char* label;
    size_t listed;
    LONG expected;
  } cases[] = {{"no mode", 0, 0}, {"one mode", 1, 1}, {"the capacity", KVHAL_MAX_MODES, KVHAL_MAX_MODES},
               {"more than the capacity", KVHAL_MAX_MODES + 5, KVHAL_MAX_MODES}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    emu::machine().primaryDisplay()->modes.assign(c.listed, emu::DisplayMode{1024, 768, 16, 60});
    emu::machine().clearTrace();
    LONG count = -1;
    listModes(&count);
    EXPECT_EQ(c.expected, count);
    EXPECT_EQ(0xEEEEEEEEu, records[KVHAL_MAX_MODES].Width) << "nothing written past the capacity";
    if (c.listed == 0) {
      EXPECT_EQ(0u, records[0].Width | records[0].Height | records[0].BitsPerPixel);
    }
    EXPECT_LE(emu::machine().callCount("EnumDisplaySettingsA"), KVHAL_MAX_MODES + 1);
  }
}

TEST_F(ModesTest, SetModeReturnsTheMappedAnswerOfTheSystem) {
  struct Case {
    const char* label;
    std::optional<LONG> forced;
    DWORD width;
    HalResult expected;
  } cases[] = {
      {"a listed mode", std::nullopt, 1024, HAL_OK},
      {"a mode the system does not list", std::nullopt, 1000, HAL_MODE_FAILED},
      {"restart needed", DISP_CHANGE_RESTART, 1024, HAL_RESTART},
      {"bad flags", DISP_CHANGE_BADFLAGS, 1024, HAL_BAD_FLAGS},
      {"not updated", DISP_CHANGE_NOTUPDATED, 1024, HAL_MODE_FAILED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    emu::machine().forceModeChangeResult(c.forced);
    EXPECT_EQ(c.expected, hal->SetMode(c.width, 768, 16));
  }
}

TEST_F(ModesTest, GetCurrentModeWithoutADeviceContextReportsZeros) {
  emu::machine().failCall("CreateDCA");
  EXPECT_EQ("0x0x0", currentMode());
}

TEST_F(ModesTest, NullOutputsFailAndAskNothing) {
  DWORD a = 5, b = 5;
  DisplayModeRecord record = {5, 5, 5};
  LONG count = 5;
  EXPECT_EQ(HAL_FAIL, hal->EnumModes(nullptr, &record));
  EXPECT_EQ(HAL_FAIL, hal->EnumModes(&count, nullptr));
  EXPECT_EQ(HAL_FAIL, hal->GetCurrentMode(&a, &b, nullptr));
  EXPECT_EQ(HAL_FAIL, hal->GetCurrentMode(nullptr, &a, &b));
  EXPECT_EQ(5, count);
  EXPECT_EQ(5u, record.Width);
  EXPECT_EQ(5u, a);
  EXPECT_EQ(5u, b);
  EXPECT_TRUE(emu::machine().trace().empty()) << emu::machine().actionsText();
}

}  // namespace
}  // namespace settings_test
