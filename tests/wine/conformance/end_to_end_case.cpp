// The host end-to-end session (tests/contract/end_to_end_test.cpp) on the real
// DLL: a display-settings utility's whole session on the default machine,
// the object made through Wine's COM runtime from the registered class, with
// the same results.
#include <string.h>

#include <string>
#include <vector>

#include "fixture.h"
#include "suite.h"

namespace conformance {
namespace {

std::string storedText(const std::string& path, const char* name) {
  auto value = readValue(HKEY_LOCAL_MACHINE, path, name);
  return value ? value->text() : "(missing)";
}

bool listDevices(Session& session) {
  note("EnumDevices");
  std::vector<DisplayDeviceRecord> records(KVHAL_MAX_DEVICES);
  LONG count = 0;
  CHECK_EQ(HAL_OK, session.devices->EnumDevices(&count, records.data()));
  CHECK_EQ(2, count);
  if (count != 2) return false;
  CHECK_TEXT(kPrimaryName, records[0].Name);
  CHECK_TEXT("Reference Display Adapter", records[0].Description);
  CHECK_EQ(ESC_KIND_8889, records[0].EscapeKind);
  CHECK_EQ(1, records[0].AttachedToDesktop);
  CHECK_EQ(1, records[0].PrimaryDevice);
  CHECK_TEXT(kSecondaryName, records[1].Name);
  CHECK_EQ(ESC_KIND_8888, records[1].EscapeKind);
  CHECK_EQ(1, records[1].AttachedToDesktop);
  CHECK_EQ(0, records[1].PrimaryDevice);
  return true;
}

bool openPrimary(Session& session) {
  note("Open");
  HalResult result = session.device->Open(kPrimaryName);
  CHECK_EQ(HAL_OK, result);
  CHECK_TEXT(kPrimaryNode, storedText(kProductKey, "LastDisplayNode").c_str());
  CHECK_TEXT("75", storedText(kProductKey, "LastRefreshRate").c_str());
  return result == HAL_OK;
}

void readDriverFacts(Session& session) {
  note("GetInfo");
  CHAR text[KVHAL_INFO_TEXT_SIZE];
  for (LONG number = KVHAL_INFO_FILE1_NAME; number <= KVHAL_INFO_REGISTRY_NODE; ++number)
    CHECK_EQ(HAL_OK, session.info->GetInfo(number, text));
  CHECK_EQ(HAL_OK, session.info->GetInfo(KVHAL_INFO_DESCRIPTION, text));
  CHECK_TEXT("Reference Display Adapter", text);
  CHECK_EQ(HAL_OK, session.info->GetInfo(KVHAL_INFO_REGISTRY_NODE, text));
  CHECK_TEXT(kPrimaryNode, text);
  CHECK_EQ(HAL_OK, session.info->GetInfo(KVHAL_INFO_FILE1_NAME, text));
  CHECK_TEXT("REFDRV.DRV", text);
}

void expectCurrentMode(Session& session, DWORD width, DWORD height, DWORD bitsPerPixel) {
  DWORD w = 0, h = 0, bpp = 0;
  CHECK_EQ(HAL_OK, session.modes->GetCurrentMode(&w, &h, &bpp));
  CHECK_EQ(width, w);
  CHECK_EQ(height, h);
  CHECK_EQ(bitsPerPixel, bpp);
}

void changeMode(Session& session) {
  note("display modes");
  std::vector<DisplayModeRecord> modes(KVHAL_MAX_MODES);
  LONG count = 0;
  CHECK_EQ(HAL_OK, session.modes->EnumModes(&count, modes.data()));
  CHECK_EQ(36, count);  // 4 resolutions x 3 depths x 3 refresh rates
  expectCurrentMode(session, 1024, 768, 16);
  CHECK_EQ(HAL_OK, session.modes->SetMode(800, 600, 32));
  expectCurrentMode(session, 800, 600, 32);
  CHECK_EQ(HAL_OK, session.modes->SetMode(1024, 768, 16));
  expectCurrentMode(session, 1024, 768, 16);
}

void changeViewport(Session& session) {
  note("viewport");
  std::vector<ResolutionRecord> resolutions(KVHAL_MAX_RESOLUTIONS);
  DWORD count = 0;
  CHECK_EQ(HAL_OK, session.viewport->EnumResolutions(&count, resolutions.data()));
  CHECK_EQ(4, count);
  CHECK_EQ(640, resolutions[0].Width);
  CHECK_EQ(1280, resolutions[3].Width);
  CHECK_EQ(1024, resolutions[3].Height);

  DWORD width = 0, height = 0;
  CHECK_EQ(HAL_OK, session.viewport->GetViewportSize(&width, &height));
  CHECK_EQ(1024, width);
  CHECK_EQ(768, height);
  CHECK_EQ(HAL_OK, session.viewport->SetViewportSize(800, 600));
  CHECK_EQ(HAL_OK, session.viewport->GetViewportSize(&width, &height));
  CHECK_EQ(800, width);
  CHECK_EQ(600, height);
  const std::string defaultKey = classKey(kPrimaryNode, "Default");
  CHECK_TEXT("vpd0,800,600", storedText(defaultKey, "KVDrvViewportSize").c_str());
  CHECK_EQ(HAL_OK, session.viewport->SetViewportSize(1024, 768));
  CHECK(!readValue(HKEY_LOCAL_MACHINE, defaultKey, "KVDrvViewportSize"));

  LONG first = 0, second = 0;
  CHECK_EQ(HAL_OK, session.viewport->GetViewportOrigin(&first, &second));
  CHECK_EQ(HAL_OK, session.viewport->SetViewportOrigin(12, -3));
  CHECK_EQ(HAL_OK, session.viewport->GetViewportOrigin(&first, &second));
  CHECK_EQ(12, first);
  CHECK_EQ(-3, second);
}

void readMonitor(Session& session) {
  note("GetMonitorInfo");
  MonitorInfoRecord record;
  CHECK_EQ(HAL_OK, session.monitor->GetMonitorInfo(&record));
  CHECK_EQ(1, record.Valid);
  CHECK_EQ(1280, record.MaxWidth);
  CHECK_EQ(1024, record.MaxHeight);
  CHECK_TEXT("Reference Monitor 17", record.MonitorDescription);
}

void expectRefreshRate(Session& session, LONG storedChoice, LONG rateInEffect) {
  LONG stored = 0, inEffect = 0;
  CHECK_EQ(HAL_OK, session.monitor->GetRefreshRate(&stored, &inEffect));
  CHECK_EQ(storedChoice, stored);
  CHECK_EQ(rateInEffect, inEffect);
}

void changeRefreshRate(Session& session) {
  note("refresh rates");
  LONG rates[KVHAL_MAX_REFRESH_RATES];
  DWORD count = 0;
  CHECK_EQ(HAL_OK, session.monitor->EnumRefreshRates(&count, rates));
  CHECK_EQ(5, count);
  const LONG expected[] = {0, -1, 60, 75, 85};
  for (DWORD i = 0; i < 5 && i < count; ++i) CHECK_EQ(expected[i], rates[i]);
  expectRefreshRate(session, 75, 75);
  CHECK_EQ(HAL_OK, session.monitor->SetRefreshRate(85));
  expectRefreshRate(session, 85, 85);
  CHECK_EQ(HAL_OK, session.monitor->ResetRefreshRate());
  expectRefreshRate(session, 85, 85);
}

void changeAdjustments(Session& session) {
  note("monitor adjustments");
  LONG first = 0, second = 0;
  MonitorAdjustInfo info;
  CHECK_EQ(HAL_OK, session.monitor->GetMonitorAdjustA(&first, &second, &info));
  CHECK_EQ(HAL_OK, session.monitor->GetMonitorAdjustB(&first, &second, &info));
  CHECK_EQ(HAL_OK, session.monitor->SetMonitorAdjustA(3, -4));
  CHECK_EQ(HAL_OK, session.monitor->SetMonitorAdjustB(7, 9));
  CHECK_EQ(HAL_OK, session.monitor->GetMonitorAdjustA(&first, &second, &info));
  CHECK_EQ(3, first);
  CHECK_EQ(-4, second);
  CHECK_EQ(HAL_OK, session.monitor->GetMonitorAdjustB(&first, &second, &info));
  CHECK_EQ(7, first);
  CHECK_EQ(9, second);
  // Kind 2 keeps both pairs per refresh rate under the resolution's depth-8 mode key.
  CHECK_TEXT("mon0,3,-4,7,9",
             storedText(classKey(kPrimaryNode, "Modes\\8\\1024,768"), "KVDrv@85").c_str());
}

void changeGamma(Session& session) {
  note("gamma ramp");
  CHECK_EQ(HAL_OK, session.gamma->IsGammaSupported());
  BYTE identity[KVHAL_GAMMA_ENTRIES], ramp[3][KVHAL_GAMMA_ENTRIES], read[3][KVHAL_GAMMA_ENTRIES];
  for (int i = 0; i < KVHAL_GAMMA_ENTRIES; ++i) {
    identity[i] = BYTE(i);
    ramp[0][i] = BYTE(i / 2);
    ramp[1][i] = BYTE(255 - i);
    ramp[2][i] = BYTE(i | 0x80);
  }
  CHECK_EQ(HAL_OK, session.gamma->GetGammaRamp(read[0], read[1], read[2]));
  CHECK(memcmp(identity, read[2], sizeof identity) == 0);
  CHECK_EQ(HAL_OK, session.gamma->SetGammaRamp(ramp[0], ramp[1], ramp[2]));
  CHECK_EQ(HAL_OK, session.gamma->GetGammaRamp(read[0], read[1], read[2]));
  CHECK(memcmp(ramp, read, sizeof ramp) == 0);
  const std::string defaultKey = classKey(kPrimaryNode, "Default");
  CHECK(readValue(HKEY_LOCAL_MACHINE, defaultKey, "KVDrvLUT").has_value());
  CHECK_EQ(HAL_OK, session.gamma->ResetGammaRamp());
  CHECK_EQ(HAL_OK, session.gamma->GetGammaRamp(read[0], read[1], read[2]));
  for (int channel = 0; channel < 3; ++channel)
    CHECK(memcmp(identity, read[channel], sizeof identity) == 0);
  CHECK(!readValue(HKEY_LOCAL_MACHINE, defaultKey, "KVDrvLUT"));
}

}  // namespace

CONFORMANCE_CASE(end_to_end_utility_session) {
  Session session;
  if (!session.create()) return;
  CHECK_EQ(S_FALSE, dllCanUnloadNow());

  if (!listDevices(session) || !openPrimary(session)) return;
  readDriverFacts(session);
  changeMode(session);
  changeViewport(session);
  readMonitor(session);
  changeRefreshRate(session);
  changeAdjustments(session);
  changeGamma(session);

  CHECK_EQ(HAL_OK, session.device->Close());
  session.release();
  CHECK_EQ(S_OK, dllCanUnloadNow());
  note(emu::machine().describeOpenHandles());
  CHECK_EQ(0, emu::machine().openHandles().total());
}

}  // namespace conformance
