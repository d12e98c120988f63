// A display-settings utility's whole session on the default emulated machine,
// through the public header only: load the object through the class factory,
// list the devices, open the primary display, read every setting, change
// each one and read it back, close, release, and let the module unload.

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/machine.h"
#include "kvhal.h"
#include "support/session.h"

namespace {

using emu::DefaultMachine;

const HKEY kMachine = HKEY_LOCAL_MACHINE;
using emu::kProductKey;

using support::Session;

std::string driverKey(const char* node, const std::string& below) {
  return std::string("System\\CurrentControlSet\\Services\\Class\\") + node + "\\" + below;
}

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override { emu::defaultMachine().install(); }
  void TearDown() override { session.release(); }

  void listDevices() {
    SCOPED_TRACE("EnumDevices");
    std::vector<DisplayDeviceRecord> records(KVHAL_MAX_DEVICES);
    LONG count = 0;
    ASSERT_EQ(HAL_OK, session.devices->EnumDevices(&count, records.data()));
    ASSERT_EQ(2, count);
    EXPECT_STREQ(DefaultMachine::kPrimaryName, records[0].Name);
    EXPECT_STREQ("Reference Display Adapter", records[0].Description);
    EXPECT_EQ(ESC_KIND_8889, records[0].EscapeKind);
    EXPECT_EQ(1, records[0].AttachedToDesktop);
    EXPECT_EQ(1, records[0].PrimaryDevice);
    EXPECT_STREQ(DefaultMachine::kSecondaryName, records[1].Name);
    EXPECT_EQ(ESC_KIND_8888, records[1].EscapeKind);
    EXPECT_EQ(1, records[1].AttachedToDesktop);
    EXPECT_EQ(0, records[1].PrimaryDevice);
  }

  void openPrimary() {
    SCOPED_TRACE("Open");
    ASSERT_EQ(HAL_OK, session.device->Open(DefaultMachine::kPrimaryName));
    const emu::Registry& registry = emu::machine().registry();
    EXPECT_EQ(std::string(DefaultMachine::kPrimaryNode), registry.text(kMachine, kProductKey, "LastDisplayNode"));
    EXPECT_EQ(std::string("75"), registry.text(kMachine, kProductKey, "LastRefreshRate"));
  }

  void readDriverFacts() {
    SCOPED_TRACE("GetInfo");
    CHAR text[KVHAL_INFO_TEXT_SIZE];
    for (LONG number = KVHAL_INFO_FILE1_NAME; number <= KVHAL_INFO_REGISTRY_NODE; ++number) {
      SCOPED_TRACE("information number " + std::to_string(number));
      EXPECT_EQ(HAL_OK, session.info->GetInfo(number, text));
    }
    ASSERT_EQ(HAL_OK, session.info->GetInfo(KVHAL_INFO_DESCRIPTION, text));
    EXPECT_STREQ("Reference Display Adapter", text);
    ASSERT_EQ(HAL_OK, session.info->GetInfo(KVHAL_INFO_REGISTRY_NODE, text));
    EXPECT_STREQ(DefaultMachine::kPrimaryNode, text);
    ASSERT_EQ(HAL_OK, session.info->GetInfo(KVHAL_INFO_FILE1_NAME, text));
    EXPECT_STREQ("REFDRV.DRV", text);
  }

  void expectCurrentMode(DWORD width, DWORD height, DWORD bitsPerPixel) {
    DWORD w = 0, h = 0, bpp = 0;
    EXPECT_EQ(HAL_OK, session.modes->GetCurrentMode(&w, &h, &bpp));
    EXPECT_EQ(width, w);
    EXPECT_EQ(height, h);
    EXPECT_EQ(bitsPerPixel, bpp);
  }

  void changeMode() {
    SCOPED_TRACE("display modes");
    std::vector<DisplayModeRecord> modes(KVHAL_MAX_MODES);
    LONG count = 0;
    ASSERT_EQ(HAL_OK, session.modes->EnumModes(&count, modes.data()));
    EXPECT_EQ(36, count);  // 4 resolutions x 3 depths x 3 refresh rates
    expectCurrentMode(1024, 768, 16);
    ASSERT_EQ(HAL_OK, session.modes->SetMode(800, 600, 32));
    expectCurrentMode(800, 600, 32);
    ASSERT_EQ(HAL_OK, session.modes->SetMode(1024, 768, 16));
    expectCurrentMode(1024, 768, 16);
  }

  void changeViewport() {
    SCOPED_TRACE("viewport");
    std::vector<ResolutionRecord> resolutions(KVHAL_MAX_RESOLUTIONS);
    DWORD count = 0;
    ASSERT_EQ(HAL_OK, session.viewport->EnumResolutions(&count, resolutions.data()));
    ASSERT_EQ(4u, count);
    EXPECT_EQ(640u, resolutions[0].Width);
    EXPECT_EQ(1280u, resolutions[3].Width);
    EXPECT_EQ(1024u, resolutions[3].Height);

    DWORD width = 0, height = 0;
    EXPECT_EQ(HAL_OK, session.viewport->GetViewportSize(&width, &height));
    EXPECT_EQ(1024u, width);
    EXPECT_EQ(768u, height);
    ASSERT_EQ(HAL_OK, session.viewport->SetViewportSize(800, 600));
    EXPECT_EQ(HAL_OK, session.viewport->GetViewportSize(&width, &height));
    EXPECT_EQ(800u, width);
    EXPECT_EQ(600u, height);
    const std::string defaultKey = driverKey(DefaultMachine::kPrimaryNode, "Default");
    EXPECT_EQ(std::string("vpd0,800,600"), emu::machine().registry().text(kMachine, defaultKey, "KVDrvViewportSize"));
    ASSERT_EQ(HAL_OK, session.viewport->SetViewportSize(1024, 768));
    EXPECT_FALSE(emu::machine().registry().valueExists(kMachine, defaultKey, "KVDrvViewportSize"));

    LONG first = 0, second = 0;
    EXPECT_EQ(HAL_OK, session.viewport->GetViewportOrigin(&first, &second));
    ASSERT_EQ(HAL_OK, session.viewport->SetViewportOrigin(12, -3));
    EXPECT_EQ(HAL_OK, session.viewport->GetViewportOrigin(&first, &second));
    EXPECT_EQ(12, first);
    EXPECT_EQ(-3, second);
  }

  void readMonitor() {
    SCOPED_TRACE("GetMonitorInfo");
    MonitorInfoRecord record;
    ASSERT_EQ(HAL_OK, session.monitor->GetMonitorInfo(&record));
    EXPECT_EQ(1u, record.Valid);
    EXPECT_EQ(1280, record.MaxWidth);
    EXPECT_EQ(1024, record.MaxHeight);
    EXPECT_STREQ("Reference Monitor 17", record.MonitorDescription);
  }

  void expectRefreshRate(LONG storedChoice, LONG rateInEffect) {
    LONG stored = 0, inEffect = 0;
    EXPECT_EQ(HAL_OK, session.monitor->GetRefreshRate(&stored, &inEffect));
    EXPECT_EQ(storedChoice, stored);
    EXPECT_EQ(rateInEffect, inEffect);
  }

  void changeRefreshRate() {
    SCOPED_TRACE("refresh rates");
    LONG rates[KVHAL_MAX_REFRESH_RATES];
    DWORD count = 0;
    ASSERT_EQ(HAL_OK, session.monitor->EnumRefreshRates(&count, rates));
    ASSERT_EQ(5u, count);
    EXPECT_EQ((std::vector<LONG>{0, -1, 60, 75, 85}), std::vector<LONG>(rates, rates + count));
    expectRefreshRate(75, 75);
    ASSERT_EQ(HAL_OK, session.monitor->SetRefreshRate(85));
    expectRefreshRate(85, 85);
    EXPECT_EQ(HAL_OK, session.monitor->ResetRefreshRate());
    expectRefreshRate(85, 85);
  }

  void changeAdjustments() {
    SCOPED_TRACE("monitor adjustments");
    LONG first = 0, second = 0;
    MonitorAdjustInfo info;
    EXPECT_EQ(HAL_OK, session.monitor->GetMonitorAdjustA(&first, &second, &info));
    EXPECT_EQ(HAL_OK, session.monitor->GetMonitorAdjustB(&first, &second, &info));
    ASSERT_EQ(HAL_OK, session.monitor->SetMonitorAdjustA(3, -4));
    ASSERT_EQ(HAL_OK, session.monitor->SetMonitorAdjustB(7, 9));
    EXPECT_EQ(HAL_OK, session.monitor->GetMonitorAdjustA(&first, &second, &info));
    EXPECT_EQ(3, first);
    EXPECT_EQ(-4, second);
    EXPECT_EQ(HAL_OK, session.monitor->GetMonitorAdjustB(&first, &second, &info));
    EXPECT_EQ(7, first);
    EXPECT_EQ(9, second);
    // Kind 2 keeps both pairs per refresh rate under the resolution's depth-8 mode key.
    EXPECT_EQ(std::string("mon0,3,-4,7,9"),
              emu::machine().registry().text(kMachine, driverKey(DefaultMachine::kPrimaryNode, "Modes\\8\\1024,768"),
                                             "KVDrv@85"));
  }

  void changeGamma() {
    SCOPED_TRACE("gamma ramp");
    ASSERT_EQ(HAL_OK, session.gamma->IsGammaSupported());
    BYTE identity[KVHAL_GAMMA_ENTRIES], ramp[3][KVHAL_GAMMA_ENTRIES], read[3][KVHAL_GAMMA_ENTRIES];
    for (int i = 0; i < KVHAL_GAMMA_ENTRIES; ++i) {
      identity[i] = BYTE(i);
      ramp[0][i] = BYTE(i / 2);
      ramp[1][i] = BYTE(255 - i);
      ramp[2][i] = BYTE(i | 0x80);
    }
    ASSERT_EQ(HAL_OK, session.gamma->GetGammaRamp(read[0], read[1], read[2]));
    EXPECT_EQ(0, memcmp(identity, read[2], sizeof identity));
    ASSERT_EQ(HAL_OK, session.gamma->SetGammaRamp(ramp[0], ramp[1], ramp[2]));
    ASSERT_EQ(HAL_OK, session.gamma->GetGammaRamp(read[0], read[1], read[2]));
    EXPECT_EQ(0, memcmp(ramp, read, sizeof ramp));
    const std::string defaultKey = driverKey(DefaultMachine::kPrimaryNode, "Default");
    EXPECT_TRUE(emu::machine().registry().valueExists(kMachine, defaultKey, "KVDrvLUT"));
    ASSERT_EQ(HAL_OK, session.gamma->ResetGammaRamp());
    ASSERT_EQ(HAL_OK, session.gamma->GetGammaRamp(read[0], read[1], read[2]));
    for (int channel = 0; channel < 3; ++channel) EXPECT_EQ(0, memcmp(identity, read[channel], sizeof identity));
    EXPECT_FALSE(emu::machine().registry().valueExists(kMachine, defaultKey, "KVDrvLUT"));
  }

  Session session;
};

TEST_F(EndToEndTest, UtilitySessionOnTheDefaultMachine) {
  ASSERT_TRUE(session.create()) << "class object, CreateInstance or QueryInterface";
  EXPECT_EQ(S_FALSE, DllCanUnloadNow());

  ASSERT_NO_FATAL_FAILURE(listDevices());
  ASSERT_NO_FATAL_FAILURE(openPrimary());
  readDriverFacts();
  changeMode();
  changeViewport();
  readMonitor();
  changeRefreshRate();
  changeAdjustments();
  changeGamma();

  EXPECT_EQ(HAL_OK, session.device->Close());
  session.release();
  EXPECT_EQ(S_OK, DllCanUnloadNow());
  EXPECT_EQ(0, emu::machine().openHandles().total()) << emu::machine().describeOpenHandles();
}

}  // namespace
