// Every settings method on an opened device, with the registry effects it
// must leave (the type and data length passed to RegSetValueExA, the bytes
// stored) and the mode changes it makes.
#include <string.h>

#include <string>
#include <vector>

#include "bytes.h"
#include "fixture.h"
#include "wine_check.h"

namespace conformance {
namespace {

const uint32_t kFrequencyOnly = DM_DISPLAYFREQUENCY;                        // 0x400000
const uint32_t kSizeAndDepth = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;  // 0x1C0000

// A value the library wrote: its type and the length it passed, and the
// bytes stored under the key.
void checkWrite(const std::string& path, const char* name, DWORD type,
                const std::vector<uint8_t>& bytes) {
  note(path + " \"" + name + "\"");
  std::string passed = std::string(type == REG_BINARY ? "REG_BINARY" : "REG_SZ") + "," +
                       std::to_string(bytes.size());
  CHECK_TEXT(passed, lastWrite(path, name).value_or("none").c_str());
  auto stored = readValue(HKEY_LOCAL_MACHINE, path, name);
  CHECK(stored.has_value());
  if (!stored) return;
  CHECK_EQ(type, stored->type);
  CHECK_BYTES(bytes, stored->data);
}

void checkDeleted(const std::string& path, const char* name) {
  note(path + " \"" + name + "\" deleted");
  CHECK(deleted(path, name));
  CHECK(!readValue(HKEY_LOCAL_MACHINE, path, name));
}

// The one mode change of the last call: ChangeDisplaySettingsExA naming the
// device, this DEVMODE, CDS_UPDATEREGISTRY.
void checkModeChange(const char* device, const std::vector<uint8_t>& mode) {
  const auto& changes = emu::machine().modeChanges();
  CHECK_EQ(1, changes.size());
  if (changes.size() != 1) return;
  CHECK_TEXT("ChangeDisplaySettingsExA", changes[0].function.c_str());
  CHECK_TEXT(device, changes[0].device ? changes[0].device->c_str() : nullptr);
  CHECK_BYTES(mode, devModeBytes(changes[0]));
  CHECK_EQ(CDS_UPDATEREGISTRY, changes[0].flags);
  CHECK(changes[0].window == nullptr && changes[0].param == nullptr);
}

void checkRefreshRate(Session& session, LONG storedChoice, LONG inEffect) {
  LONG stored = -2, effect = -2;
  CHECK_EQ(HAL_OK, session.monitor->GetRefreshRate(&stored, &effect));
  CHECK_EQ(storedChoice, stored);
  CHECK_EQ(inEffect, effect);
}

bool openDevice(Session& session, const char* name) {
  if (!createObject(session)) return false;
  HalResult result = session.device->Open(name);
  CHECK_EQ(HAL_OK, result);
  clearRecords();
  return result == HAL_OK;
}

std::vector<LONG> refreshRates(Session& session, HalResult expected) {
  LONG rates[KVHAL_MAX_REFRESH_RATES];
  DWORD count = 99;
  CHECK_EQ(expected, session.monitor->EnumRefreshRates(&count, rates));
  return std::vector<LONG>(rates, rates + (count <= KVHAL_MAX_REFRESH_RATES ? count : 0));
}

void checkRates(const std::vector<LONG>& expected, const std::vector<LONG>& actual) {
  CHECK_EQ(expected.size(), actual.size());
  for (size_t i = 0; i < expected.size() && i < actual.size(); ++i) CHECK_EQ(expected[i], actual[i]);
}

}  // namespace

WINE_CASE(refresh_rate_kind1_default_key, "<dll path>") {
  Session session;
  if (!openDevice(session, kSecondaryName)) return;  // 8888: kind 1, 800x600x16 at 60 Hz
  const std::string defaultKey = classKey(kSecondaryNode, "Default");
  checkRefreshRate(session, 60, 60);

  CHECK_EQ(HAL_OK, session.monitor->SetRefreshRate(75));
  checkWrite(defaultKey, "KVDrv800x600", REG_SZ, textBuffer("75", 16));
  checkWrite(defaultKey, "RefreshRate", REG_SZ, textBuffer("75", 16));
  checkModeChange(kSecondaryName, devMode(kFrequencyOnly, 0, 0, 0, 75));
  checkRefreshRate(session, 75, 75);

  // 0: the per-resolution value goes, "RefreshRate" stays.
  clearRecords();
  CHECK_EQ(HAL_OK, session.monitor->SetRefreshRate(0));
  checkDeleted(defaultKey, "KVDrv800x600");
  CHECK(!lastWrite(defaultKey, "RefreshRate"));
  checkModeChange(kSecondaryName, devMode(kFrequencyOnly, 0, 0, 0, 0));

  // The rates of the mode in effect, from the driver's "vwp0" table.
  checkRates({0, -1, 60, 75, 85}, refreshRates(session, HAL_OK));
}

WINE_CASE(refresh_rate_kind2_mode_keys, "<dll path>") {
  Session session;
  if (!openDevice(session, kPrimaryName)) return;  // 8889: kind 2, 1024x768x16 at 75 Hz
  const std::string modeKey = classKey(kPrimaryNode, "Modes\\16\\1024,768");
  const std::string defaultKey = classKey(kPrimaryNode, "Default");

  CHECK_EQ(HAL_OK, session.monitor->SetRefreshRate(85));
  checkWrite(modeKey, "RefreshRate", REG_SZ, textBuffer("85", 16));
  CHECK(!lastWrite(defaultKey, "RefreshRate"));
  checkModeChange(kPrimaryName, devMode(kFrequencyOnly, 0, 0, 0, 85));
  checkRefreshRate(session, 85, 85);

  // -1: stored once for the driver, the mode's own rate removed.
  clearRecords();
  CHECK_EQ(HAL_OK, session.monitor->SetRefreshRate(-1));
  checkWrite(defaultKey, "RefreshRate", REG_SZ, textBuffer("-1", 16));
  checkDeleted(modeKey, "RefreshRate");
  checkModeChange(kPrimaryName, devMode(kFrequencyOnly, 0, 0, 0, 0xFFFFFFFF));
  checkRefreshRate(session, -1, 60);  // the system chose the lowest rate

  // The rates the mode key lists, in its order.
  checkRates({0, -1, 60, 75, 85}, refreshRates(session, HAL_OK));
  setText(HKEY_LOCAL_MACHINE, classKey(kPrimaryNode, "Modes\\16\\1024,768"), nullptr, "85,60");
  checkRates({0, -1, 85, 60}, refreshRates(session, HAL_OK));
}

WINE_CASE(refresh_rate_reset_removes_the_geometry_value, "<dll path>") {
  Session session;
  if (!openDevice(session, kSecondaryName)) return;
  const std::string defaultKey = classKey(kSecondaryNode, "Default");
  setText(HKEY_LOCAL_MACHINE, defaultKey, "KVDrv800x600@60", "mon0,1,2,3,4");
  CHECK_EQ(HAL_OK, session.monitor->ResetRefreshRate());
  checkDeleted(defaultKey, "KVDrv800x600@60");
  checkModeChange(kSecondaryName, devMode(kFrequencyOnly, 0, 0, 0, 60));  // the rate in effect again
}

WINE_CASE(modes_listed_set_and_mapped, "<dll path>") {
  Session session;
  if (!openDevice(session, kPrimaryName)) return;
  std::vector<DisplayModeRecord> modes(KVHAL_MAX_MODES);
  LONG count = 0;
  CHECK_EQ(HAL_OK, session.modes->EnumModes(&count, modes.data()));
  CHECK_EQ(36, count);
  CHECK_EQ(640, modes[0].Width);
  CHECK_EQ(480, modes[0].Height);
  CHECK_EQ(8, modes[0].BitsPerPixel);
  CHECK_EQ(1280, modes[35].Width);
  CHECK_EQ(32, modes[35].BitsPerPixel);

  clearRecords();
  CHECK_EQ(HAL_OK, session.modes->SetMode(800, 600, 32));
  checkModeChange(kPrimaryName, devMode(kSizeAndDepth, 800, 600, 32, 0));
  DWORD width = 0, height = 0, depth = 0;
  CHECK_EQ(HAL_OK, session.modes->GetCurrentMode(&width, &height, &depth));
  CHECK_EQ(800, width);
  CHECK_EQ(600, height);
  CHECK_EQ(32, depth);

  // "Display" (any case) addresses the primary display by a null name:
  // Windows 98 refuses the device name "Display".
  CHECK_EQ(HAL_OK, session.device->Open("DISPLAY"));
  clearRecords();
  CHECK_EQ(HAL_OK, session.modes->SetMode(640, 480, 8));
  const auto& changes = emu::machine().modeChanges();
  CHECK_EQ(1, changes.size());
  if (!changes.empty()) {
    CHECK(!changes[0].device);
    CHECK_EQ(DISP_CHANGE_SUCCESSFUL, changes[0].result);
  }

  // The system's answers, as SetMode and SetRefreshRate report them: every
  // failure the system reports reads as a failure.
  struct Row {
    LONG answer;
    HalResult result;
  };
  const Row rows[] = {{DISP_CHANGE_SUCCESSFUL, HAL_OK},     {DISP_CHANGE_RESTART, HAL_RESTART},
                      {2, HAL_OK},
                      {DISP_CHANGE_FAILED, HAL_MODE_FAILED}, {DISP_CHANGE_BADMODE, HAL_MODE_FAILED},
                      {DISP_CHANGE_NOTUPDATED, HAL_MODE_FAILED}, {DISP_CHANGE_BADFLAGS, HAL_BAD_FLAGS},
                      {DISP_CHANGE_BADPARAM, HAL_MODE_FAILED}, {DISP_CHANGE_BADDUALVIEW, HAL_MODE_FAILED}};
  for (const Row& row : rows) {
    note("the system answers " + std::to_string(row.answer));
    emu::machine().forceModeChangeResult(row.answer);
    CHECK_EQ(row.result, session.modes->SetMode(1024, 768, 16));
    CHECK_EQ(row.result, session.monitor->SetRefreshRate(75));
  }
}

WINE_CASE(viewport_size_stored_and_origin_passed, "<dll path>") {
  Session session;
  if (!openDevice(session, kPrimaryName)) return;
  std::vector<ResolutionRecord> resolutions(KVHAL_MAX_RESOLUTIONS);
  DWORD count = 0;
  CHECK_EQ(HAL_OK, session.viewport->EnumResolutions(&count, resolutions.data()));
  CHECK_EQ(4, count);
  const DWORD expected[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
  for (DWORD i = 0; i < 4 && i < count; ++i) {
    CHECK_EQ(expected[i][0], resolutions[i].Width);
    CHECK_EQ(expected[i][1], resolutions[i].Height);
  }

  const std::string defaultKey = classKey(kPrimaryNode, "Default");
  CHECK_EQ(HAL_OK, session.viewport->SetViewportSize(800, 600));
  checkWrite(defaultKey, "KVDrvViewportSize", REG_SZ, textBuffer("vpd0,800,600", 64));
  CHECK(emu::machine().modeChanges().empty());  // the driver took it: no mode change
  DWORD width = 0, height = 0;
  CHECK_EQ(HAL_OK, session.viewport->GetViewportSize(&width, &height));
  CHECK_EQ(800, width);
  CHECK_EQ(600, height);
  CHECK_EQ(HAL_OK, session.viewport->SetViewportSize(1024, 768));  // the desktop mode's size
  checkDeleted(defaultKey, "KVDrvViewportSize");

  LONG first = 0, second = 0;
  CHECK_EQ(HAL_OK, session.viewport->SetViewportOrigin(12, -3));
  CHECK_EQ(HAL_OK, session.viewport->GetViewportOrigin(&first, &second));
  CHECK_EQ(12, first);
  CHECK_EQ(-3, second);
}

WINE_CASE(monitor_adjustments_stored_per_kind, "<dll path>") {
  struct Row {
    const char* device;
    const char* node;
    const char* key;    // below the node
    const char* value;  // the viewport size and the rate in effect
  };
  const Row rows[] = {
      {kSecondaryName, kSecondaryNode, "Default", "KVDrv800x600@60"},  // kind 1
      {kPrimaryName, kPrimaryNode, "Modes\\8\\1024,768", "KVDrv@75"},  // kind 2
  };
  for (const Row& row : rows) {
    note(row.device);
    Session session;
    if (!openDevice(session, row.device)) return;
    const std::string key = classKey(row.node, row.key);
    CHECK_EQ(HAL_OK, session.monitor->SetMonitorAdjustA(3, -4));
    checkWrite(key, row.value, REG_SZ, textBuffer("mon0,3,-4,0,0", 128));
    CHECK_EQ(HAL_OK, session.monitor->SetMonitorAdjustB(7, 9));
    checkWrite(key, row.value, REG_SZ, textBuffer("mon0,3,-4,7,9", 128));
    // The set command carries the new pair; the driver keeps it.
    auto sets = escapes();
    bool sent = false;
    for (const auto& escape : sets)
      if (escape.command() == 17 && escape.inSize == 36)
        sent = u32At(escape.in, 12) == 7 && u32At(escape.in, 16) == 9;
    CHECK(sent);
    LONG first = 0, second = 0;
    MonitorAdjustInfo info;
    CHECK_EQ(HAL_OK, session.monitor->GetMonitorAdjustA(&first, &second, &info));
    CHECK_EQ(3, first);
    CHECK_EQ(-4, second);
    CHECK_EQ(HAL_OK, session.monitor->GetMonitorAdjustB(&first, &second, &info));
    CHECK_EQ(7, first);
    CHECK_EQ(9, second);
    CHECK_EQ(HAL_OK, session.device->Close());
    session.release();
    install(emu::defaultMachine());  // the other driver from the same start
  }
}

WINE_CASE(gamma_ramp_stored_as_1028_bytes, "<dll path>") {
  Session session;
  if (!openDevice(session, kPrimaryName)) return;
  CHECK_EQ(HAL_OK, session.gamma->IsGammaSupported());
  BYTE ramp[3][KVHAL_GAMMA_ENTRIES], read[3][KVHAL_GAMMA_ENTRIES];
  std::vector<uint8_t> stored(1028, 0);
  putTag(stored, 0, "gam0");
  for (int i = 0; i < KVHAL_GAMMA_ENTRIES; ++i) {
    ramp[0][i] = BYTE(i / 2);
    ramp[1][i] = BYTE(255 - i);
    ramp[2][i] = BYTE(i | 0x80);
    for (int channel = 0; channel < 3; ++channel) stored[4 + 4 * i + channel] = ramp[channel][i];
  }
  const std::string defaultKey = classKey(kPrimaryNode, "Default");
  CHECK_EQ(HAL_OK, session.gamma->SetGammaRamp(ramp[0], ramp[1], ramp[2]));
  checkWrite(defaultKey, "KVDrvLUT", REG_BINARY, stored);
  CHECK_EQ(HAL_OK, session.gamma->GetGammaRamp(read[0], read[1], read[2]));
  CHECK(memcmp(ramp, read, sizeof ramp) == 0);

  CHECK_EQ(HAL_OK, session.gamma->ResetGammaRamp());
  checkDeleted(defaultKey, "KVDrvLUT");
  CHECK_EQ(HAL_OK, session.gamma->GetGammaRamp(read[0], read[1], read[2]));
  bool identity = true;
  for (int i = 0; i < KVHAL_GAMMA_ENTRIES; ++i)
    for (int channel = 0; channel < 3; ++channel) identity &= read[channel][i] == BYTE(i);
  CHECK(identity);

  // After Close no command counts as supported.
  CHECK_EQ(HAL_OK, session.device->Close());
  CHECK_EQ(HAL_FAIL, session.gamma->IsGammaSupported());
}

}  // namespace conformance
