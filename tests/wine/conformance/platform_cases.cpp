// Fail-safe boot (GetSystemMetrics SM_CLEANBOOT answering 1) and Windows 95
// (GetVersionExA answering 4.0): what the library answers without asking
// the driver, and the single-display forms of the system calls.
//
// The DLL stays loaded for the whole suite, and it looks USER32's functions
// up once per process: a case changes the system's version, never which
// functions USER32 has.
#include <string>
#include <vector>

#include "bytes.h"
#include "fixture.h"
#include "wine_check.h"

namespace conformance {

WINE_CASE(failsafe_boot_answers_from_stored_settings, "<dll path>") {
  install(emu::failSafeMachine());  // the primary's node recorded in a normal boot before
  const std::string defaultKey = classKey(kPrimaryNode, "Default");
  const std::string modeKey = classKey(kPrimaryNode, "Modes\\16\\1024,768");
  const std::string mode8Key = classKey(kPrimaryNode, "Modes\\8\\1024,768");
  setText(HKEY_LOCAL_MACHINE, defaultKey, "KVDrv1024x768", "75");
  setText(HKEY_LOCAL_MACHINE, defaultKey, "KVDrv1024x768@75", "mon0,1,2,3,4");
  setText(HKEY_LOCAL_MACHINE, defaultKey, "KVDrv1024x768@255", "mon0,1,2,3,4");
  setText(HKEY_LOCAL_MACHINE, modeKey, "KVDrv1024x768", "75");
  setText(HKEY_LOCAL_MACHINE, modeKey, "RefreshRate", "85");  // a kind-2 driver's stored choice
  setText(HKEY_LOCAL_MACHINE, mode8Key, "KVDrv@75", "mon0,1,2,3,4");

  Session session;
  if (!createObject(session)) return;
  CHECK_EQ(HAL_SAFE_MODE, session.device->Open(kPrimaryName));
  CHECK(escapes().empty());  // the node comes from the product key

  LONG stored = -2, inEffect = -2;
  CHECK_EQ(HAL_SAFE_MODE, session.monitor->GetRefreshRate(&stored, &inEffect));
  CHECK_EQ(75, stored);  // the system's display settings
  CHECK_EQ(0, inEffect);
  LONG rates[KVHAL_MAX_REFRESH_RATES];
  DWORD count = 99;
  CHECK_EQ(HAL_FAIL, session.monitor->EnumRefreshRates(&count, rates));
  CHECK_EQ(0, count);
  CHECK_EQ(HAL_FAIL, session.monitor->SetRefreshRate(75));
  CHECK(emu::machine().modeChanges().empty());

  // The reset clears the stored rate of the stored resolution and its geometry.
  CHECK_EQ(HAL_RESTART, session.monitor->ResetRefreshRate());
  CHECK_TEXT("REG_SZ,2", lastWrite(defaultKey, "RefreshRate").value_or("none").c_str());
  auto value = readValue(HKEY_LOCAL_MACHINE, defaultKey, "RefreshRate");
  CHECK(value && value->type == REG_SZ);
  if (value) CHECK_BYTES(textBuffer("0", 2), value->data);
  CHECK(!readValue(HKEY_LOCAL_MACHINE, defaultKey, "KVDrv1024x768"));
  CHECK(!readValue(HKEY_LOCAL_MACHINE, defaultKey, "KVDrv1024x768@75"));
  CHECK(!readValue(HKEY_LOCAL_MACHINE, defaultKey, "KVDrv1024x768@255"));
  CHECK(!readValue(HKEY_LOCAL_MACHINE, modeKey, "KVDrv1024x768"));
  CHECK(!readValue(HKEY_LOCAL_MACHINE, modeKey, "RefreshRate"));
  CHECK(!readValue(HKEY_LOCAL_MACHINE, mode8Key, "KVDrv@75"));
  CHECK(escapes().empty());  // the driver was never asked
  CHECK(emu::machine().modeChanges().empty());
  session.release();
  CHECK_EQ(0, emu::machine().openHandles().registryKeys);

  // With no node recorded in a normal boot before, Open has nothing to use.
  deleteTree(HKEY_LOCAL_MACHINE, "Software\\Orvanti");
  Session fresh;
  if (!createObject(fresh)) return;
  CHECK_EQ(HAL_FAIL, fresh.device->Open(kPrimaryName));
  CHECK(escapes().empty());
}

WINE_CASE(windows95_single_display, "<dll path>") {
  emu::machine().setVersion(emu::WindowsVersion::windows95());
  Session session;
  if (!createObject(session)) return;

  // Before any Open the mode functions address the one display.
  DWORD width = 0, height = 0, depth = 0;
  CHECK_EQ(HAL_OK, session.modes->GetCurrentMode(&width, &height, &depth));
  CHECK_EQ(1024, width);
  CHECK_EQ(768, height);
  CHECK_EQ(16, depth);

  std::vector<DisplayDeviceRecord> records(KVHAL_MAX_DEVICES);
  LONG count = 0;
  CHECK_EQ(HAL_OK, session.devices->EnumDevices(&count, records.data()));
  CHECK_EQ(1, count);
  CHECK_TEXT("Display", records[0].Name);
  CHECK_TEXT("Reference Display Adapter", records[0].Description);  // the driver's text
  CHECK_EQ(ESC_KIND_8889, records[0].EscapeKind);
  CHECK_EQ(1, records[0].AttachedToDesktop);
  CHECK_EQ(1, records[0].PrimaryDevice);
  CHECK_EQ(0, emu::machine().callCount("EnumDisplayDevicesA"));
  // Every context by the driver name "Display", none by a device name.
  std::vector<std::string> contexts = emu::machine().actions("CreateDCA");
  CHECK(!contexts.empty());
  for (const auto& context : contexts) CHECK_TEXT("CreateDCA(\"Display\",null)=\\\\.\\Display1", context.c_str());

  std::vector<DisplayModeRecord> modes(KVHAL_MAX_MODES);
  LONG modeCount = 0;
  CHECK_EQ(HAL_OK, session.modes->EnumModes(&modeCount, modes.data()));
  CHECK_EQ(36, modeCount);

  CHECK_EQ(HAL_OK, session.device->Open("Display"));
  clearRecords();
  CHECK_EQ(HAL_OK, session.modes->SetMode(800, 600, 16));
  const auto& changes = emu::machine().modeChanges();
  CHECK_EQ(1, changes.size());
  if (!changes.empty()) {
    CHECK_TEXT("ChangeDisplaySettingsA", changes[0].function.c_str());
    CHECK_BYTES(devMode(DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT, 800, 600, 16, 0),
                devModeBytes(changes[0]));
    CHECK_EQ(CDS_UPDATEREGISTRY, changes[0].flags);
  }

  // Build 950: the reset applies the system's default rate (0), not the
  // rate in effect; any other build applies the rate in effect.
  struct Row {
    emu::WindowsVersion version;
    uint32_t frequency;
  };
  const Row rows[] = {{emu::WindowsVersion::windows95(), 0}, {emu::WindowsVersion::windows95Osr2(), 75}};
  for (const Row& row : rows) {
    note("Windows 95 build " + std::to_string(row.version.build & 0xFFFF));
    emu::machine().setVersion(row.version);
    emu::machine().primaryDisplay()->current.refresh = 75;
    driver(kPrimaryName).refreshInEffect = 75;
    clearRecords();
    CHECK_EQ(HAL_OK, session.monitor->ResetRefreshRate());
    CHECK_EQ(1, changes.size());
    if (changes.empty()) continue;
    CHECK_TEXT("ChangeDisplaySettingsA", changes[0].function.c_str());
    CHECK_BYTES(devMode(DM_DISPLAYFREQUENCY, 0, 0, 0, row.frequency), devModeBytes(changes[0]));
  }
}

}  // namespace conformance
