// The end-to-end session's steps, each with its checks.
#include "client_support/end_to_end.h"

#include <string>
#include <vector>

#include "emu/machine.h"

namespace support {
namespace {

// Each check of the scenario, with its text and line, to `expect`.
#define VERIFY(condition) expect.check((condition), #condition, __FILE__, __LINE__)
// Both sides widen to long long, so LONG, DWORD and HRESULT values go through one function.
// `actual` is evaluated once, so a call written there is both the step itself and its check. The
// macros need a variable named `expect` in scope.
#define VERIFY_NUMBER(expected, actual) \
  expect.number((long long)(expected), (long long)(actual), #actual, __FILE__, __LINE__)
#define VERIFY_TEXT(expected, actual) expect.text((expected), (actual), #actual, __FILE__, __LINE__)
#define VERIFY_BYTES(expected, actual) expect.bytes((expected), (actual), #actual, __FILE__, __LINE__)

using emu::DefaultMachine;

// A value below HKEY_LOCAL_MACHINE as text; "(missing)" when there is none.
std::string storedText(const std::string& path, const char* name) {
  // An absent value becomes a text that no check expects, so it shows up as an ordinary mismatch.
  return emu::machine().registry().text(HKEY_LOCAL_MACHINE, path, name).value_or("(missing)");
}

bool stored(const std::string& path, const char* name) {
  return emu::machine().registry().valueExists(HKEY_LOCAL_MACHINE, path, name);
}

// `below` is a path relative to the primary display's driver class key, such as "Default".
std::string primaryKey(const std::string& below) {
  return emu::driverClassKey(DefaultMachine::kPrimaryNode) + "\\" + below;
}

std::vector<uint8_t> bytesOf(const void* data, size_t size) {
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  return std::vector<uint8_t>(bytes, bytes + size);
}

// False ends the whole session, because the later steps need the primary display found here.
// EnumDevices is passed no buffer length, so the array has room for KVHAL_MAX_DEVICES records.
bool listDevices(Session& session, Expectations& expect) {
  expect.step("EnumDevices");
  std::vector<DisplayDeviceRecord> records(KVHAL_MAX_DEVICES);
  LONG count = 0;
  if (!VERIFY_NUMBER(HAL_OK, session.devices->EnumDevices(&count, records.data()))) return false;
  // Both records are read below; with another count one of them might never have been filled in.
  if (!VERIFY_NUMBER(2, count)) return false;
  VERIFY_TEXT(DefaultMachine::kPrimaryName, records[0].Name);
  VERIFY_TEXT("Reference Display Adapter", records[0].Description);
  VERIFY_NUMBER(ESC_KIND_8889, records[0].EscapeKind);
  VERIFY_NUMBER(1, records[0].AttachedToDesktop);
  VERIFY_NUMBER(1, records[0].PrimaryDevice);
  VERIFY_TEXT(DefaultMachine::kSecondaryName, records[1].Name);
  VERIFY_NUMBER(ESC_KIND_8888, records[1].EscapeKind);
  VERIFY_NUMBER(1, records[1].AttachedToDesktop);
  VERIFY_NUMBER(0, records[1].PrimaryDevice);
  return true;
}

// Open must also leave its traces in the registry: the node it opened and the refresh rate, the 75
// that changeRefreshRate later finds as the starting choice.
bool openPrimary(Session& session, Expectations& expect) {
  expect.step("Open");
  if (!VERIFY_NUMBER(HAL_OK, session.device->Open(DefaultMachine::kPrimaryName))) return false;
  VERIFY_TEXT(DefaultMachine::kPrimaryNode, storedText(emu::kProductKey, "LastDisplayNode"));
  VERIFY_TEXT("75", storedText(emu::kProductKey, "LastRefreshRate"));
  return true;
}

void readDriverFacts(Session& session, Expectations& expect) {
  expect.step("GetInfo");
  CHAR text[KVHAL_INFO_TEXT_SIZE];
  // Calls expect.number directly so that a failure names the number asked for; the macro would
  // print the same "number" for each pass. A failure here does not stop the loop. Each call reuses
  // `text`, so the contents are checked by the separate calls below.
  for (LONG number = KVHAL_INFO_FILE1_NAME; number <= KVHAL_INFO_REGISTRY_NODE; ++number)
    expect.number(HAL_OK, session.info->GetInfo(number, text),
                  "GetInfo(" + std::to_string(number) + ", text)", __FILE__, __LINE__);
  if (!VERIFY_NUMBER(HAL_OK, session.info->GetInfo(KVHAL_INFO_DESCRIPTION, text))) return;
  VERIFY_TEXT("Reference Display Adapter", text);
  if (!VERIFY_NUMBER(HAL_OK, session.info->GetInfo(KVHAL_INFO_REGISTRY_NODE, text))) return;
  VERIFY_TEXT(DefaultMachine::kPrimaryNode, text);
  if (!VERIFY_NUMBER(HAL_OK, session.info->GetInfo(KVHAL_INFO_FILE1_NAME, text))) return;
  VERIFY_TEXT("REFDRV.DRV", text);
}

// The outputs start at 0, so after a failed call the comparisons still read defined values.
void expectCurrentMode(Session& session, Expectations& expect, DWORD width, DWORD height, DWORD bitsPerPixel) {
  DWORD w = 0, h = 0, bpp = 0;
  VERIFY_NUMBER(HAL_OK, session.modes->GetCurrentMode(&w, &h, &bpp));
  VERIFY_NUMBER(width, w);
  VERIFY_NUMBER(height, h);
  VERIFY_NUMBER(bitsPerPixel, bpp);
}

void changeMode(Session& session, Expectations& expect) {
  expect.step("display modes");
  std::vector<DisplayModeRecord> modes(KVHAL_MAX_MODES);
  LONG count = 0;
  if (!VERIFY_NUMBER(HAL_OK, session.modes->EnumModes(&count, modes.data()))) return;
  VERIFY_NUMBER(36, count);  // 4 resolutions x 3 depths x 3 refresh rates
  expectCurrentMode(session, expect, 1024, 768, 16);
  if (!VERIFY_NUMBER(HAL_OK, session.modes->SetMode(800, 600, 32))) return;
  expectCurrentMode(session, expect, 800, 600, 32);
  // Goes back to the starting mode, which later steps count on: changeViewport expects 1024 by 768
  // at first, and changeAdjustments looks under the "1024,768" key.
  if (!VERIFY_NUMBER(HAL_OK, session.modes->SetMode(1024, 768, 16))) return;
  expectCurrentMode(session, expect, 1024, 768, 16);
}

void changeViewport(Session& session, Expectations& expect) {
  expect.step("viewport");
  std::vector<ResolutionRecord> resolutions(KVHAL_MAX_RESOLUTIONS);
  DWORD count = 0;
  if (!VERIFY_NUMBER(HAL_OK, session.viewport->EnumResolutions(&count, resolutions.data()))) return;
  if (!VERIFY_NUMBER(4, count)) return;
  // The list runs from the smallest width to the largest, so its two ends are checked: 640 first,
  // 1280 by 1024 last.
  VERIFY_NUMBER(640, resolutions[0].Width);
  VERIFY_NUMBER(1280, resolutions[3].Width);
  VERIFY_NUMBER(1024, resolutions[3].Height);

  DWORD width = 0, height = 0;
  VERIFY_NUMBER(HAL_OK, session.viewport->GetViewportSize(&width, &height));
  VERIFY_NUMBER(1024, width);
  VERIFY_NUMBER(768, height);
  if (!VERIFY_NUMBER(HAL_OK, session.viewport->SetViewportSize(800, 600))) return;
  VERIFY_NUMBER(HAL_OK, session.viewport->GetViewportSize(&width, &height));
  VERIFY_NUMBER(800, width);
  VERIFY_NUMBER(600, height);
  // A size that differs from the mode's is kept in the registry: 800 by 600 in a 1024 by 768 mode
  // gives "vpd0,800,600".
  VERIFY_TEXT("vpd0,800,600", storedText(primaryKey("Default"), "KVDrvViewportSize"));
  if (!VERIFY_NUMBER(HAL_OK, session.viewport->SetViewportSize(1024, 768))) return;
  // Asking for the mode's own size must remove the stored value, not write "vpd0,1024,768".
  VERIFY(!stored(primaryKey("Default"), "KVDrvViewportSize"));

  LONG first = 0, second = 0;
  // Only the result of this first read is checked, not the origin it gives. The origin set next
  // has a negative part, to show that the sign survives the round trip; it is not put back, and no
  // later step reads it.
  VERIFY_NUMBER(HAL_OK, session.viewport->GetViewportOrigin(&first, &second));
  if (!VERIFY_NUMBER(HAL_OK, session.viewport->SetViewportOrigin(12, -3))) return;
  VERIFY_NUMBER(HAL_OK, session.viewport->GetViewportOrigin(&first, &second));
  VERIFY_NUMBER(12, first);
  VERIFY_NUMBER(-3, second);
}

void readMonitor(Session& session, Expectations& expect) {
  expect.step("GetMonitorInfo");
  MonitorInfoRecord record;
  if (!VERIFY_NUMBER(HAL_OK, session.monitor->GetMonitorInfo(&record))) return;
  VERIFY_NUMBER(1, record.Valid);
  VERIFY_NUMBER(1280, record.MaxWidth);
  VERIFY_NUMBER(1024, record.MaxHeight);
  VERIFY_TEXT("Reference Monitor 17", record.MonitorDescription);
}

// Checks the stored choice and the rate in effect separately, since GetRefreshRate reports them as
// two values.
void expectRefreshRate(Session& session, Expectations& expect, LONG storedChoice, LONG rateInEffect) {
  LONG choice = 0, inEffect = 0;
  VERIFY_NUMBER(HAL_OK, session.monitor->GetRefreshRate(&choice, &inEffect));
  VERIFY_NUMBER(storedChoice, choice);
  VERIFY_NUMBER(rateInEffect, inEffect);
}

void changeRefreshRate(Session& session, Expectations& expect) {
  expect.step("refresh rates");
  LONG rates[KVHAL_MAX_REFRESH_RATES];
  DWORD count = 0;
  if (!VERIFY_NUMBER(HAL_OK, session.monitor->EnumRefreshRates(&count, rates))) return;
  // The loop below runs to `count` over an array of five, so any other count must stop the step
  // here.
  if (!VERIFY_NUMBER(5, count)) return;
  // Two special choices, 0 and -1, come before the three real rates, which makes five entries.
  const LONG expected[] = {0, -1, 60, 75, 85};
  for (DWORD i = 0; i < count; ++i) VERIFY_NUMBER(expected[i], rates[i]);
  expectRefreshRate(session, expect, 75, 75);
  if (!VERIFY_NUMBER(HAL_OK, session.monitor->SetRefreshRate(85))) return;
  expectRefreshRate(session, expect, 85, 85);
  VERIFY_NUMBER(HAL_OK, session.monitor->ResetRefreshRate());
  // ResetRefreshRate must leave both values at 85. The next step depends on that rate too: its
  // registry value is named "KVDrv@85".
  expectRefreshRate(session, expect, 85, 85);
}

// Sets both pairs before reading either back, so a SetMonitorAdjustB that disturbed the first pair
// would show. `info` is only a place for the output; its contents are not checked.
void changeAdjustments(Session& session, Expectations& expect) {
  expect.step("monitor adjustments");
  LONG first = 0, second = 0;
  MonitorAdjustInfo info;
  VERIFY_NUMBER(HAL_OK, session.monitor->GetMonitorAdjustA(&first, &second, &info));
  VERIFY_NUMBER(HAL_OK, session.monitor->GetMonitorAdjustB(&first, &second, &info));
  if (!VERIFY_NUMBER(HAL_OK, session.monitor->SetMonitorAdjustA(3, -4))) return;
  if (!VERIFY_NUMBER(HAL_OK, session.monitor->SetMonitorAdjustB(7, 9))) return;
  VERIFY_NUMBER(HAL_OK, session.monitor->GetMonitorAdjustA(&first, &second, &info));
  VERIFY_NUMBER(3, first);
  VERIFY_NUMBER(-4, second);
  VERIFY_NUMBER(HAL_OK, session.monitor->GetMonitorAdjustB(&first, &second, &info));
  VERIFY_NUMBER(7, first);
  VERIFY_NUMBER(9, second);
  // Kind 2 keeps both pairs per refresh rate under the resolution's depth-8 mode key.
  VERIFY_TEXT("mon0,3,-4,7,9", storedText(primaryKey("Modes\\8\\1024,768"), "KVDrv@85"));
}

void changeGamma(Session& session, Expectations& expect) {
  expect.step("gamma ramp");
  if (!VERIFY_NUMBER(HAL_OK, session.gamma->IsGammaSupported())) return;
  BYTE identity[KVHAL_GAMMA_ENTRIES], ramp[3][KVHAL_GAMMA_ENTRIES], read[3][KVHAL_GAMMA_ENTRIES];
  // Each channel gets a different curve, so swapped or repeated channels cannot pass. Entry 100,
  // for example, is 50 in the first, 155 in the second and 228 in the third.
  for (int i = 0; i < KVHAL_GAMMA_ENTRIES; ++i) {
    identity[i] = BYTE(i);
    ramp[0][i] = BYTE(i / 2);
    ramp[1][i] = BYTE(255 - i);
    ramp[2][i] = BYTE(i | 0x80);
  }
  if (!VERIFY_NUMBER(HAL_OK, session.gamma->GetGammaRamp(read[0], read[1], read[2]))) return;
  // Before any change the ramp must be the identity; the third channel stands for all here, while
  // the check after the reset covers each one.
  VERIFY_BYTES(bytesOf(identity, sizeof identity), bytesOf(read[2], sizeof identity));
  if (!VERIFY_NUMBER(HAL_OK, session.gamma->SetGammaRamp(ramp[0], ramp[1], ramp[2]))) return;
  if (!VERIFY_NUMBER(HAL_OK, session.gamma->GetGammaRamp(read[0], read[1], read[2]))) return;
  // Both arrays are three rows without gaps, so one comparison covers all the channels.
  VERIFY_BYTES(bytesOf(ramp, sizeof ramp), bytesOf(read, sizeof read));
  VERIFY(stored(primaryKey("Default"), "KVDrvLUT"));
  if (!VERIFY_NUMBER(HAL_OK, session.gamma->ResetGammaRamp())) return;
  if (!VERIFY_NUMBER(HAL_OK, session.gamma->GetGammaRamp(read[0], read[1], read[2]))) return;
  for (int channel = 0; channel < 3; ++channel)
    VERIFY_BYTES(bytesOf(identity, sizeof identity), bytesOf(read[channel], sizeof identity));
  // Reset deletes the stored ramp; an identity ramp left in the registry would fail here.
  VERIFY(!stored(primaryKey("Default"), "KVDrvLUT"));
}

}  // namespace

// The order matters: each step starts from the mode, rate and registry state the earlier ones
// left. On an early return the session is still held, and its destructor releases it.
void runUtilitySession(Session& session, CanUnloadNow canUnloadNow, Expectations& expect) {
  // The live object must keep the module loaded, so S_FALSE is the right answer until the release
  // below.
  VERIFY_NUMBER(S_FALSE, canUnloadNow());
  if (!listDevices(session, expect) || !openPrimary(session, expect)) return;
  readDriverFacts(session, expect);
  changeMode(session, expect);
  changeViewport(session, expect);
  readMonitor(session, expect);
  changeRefreshRate(session, expect);
  changeAdjustments(session, expect);
  changeGamma(session, expect);

  expect.step("Close");
  VERIFY_NUMBER(HAL_OK, session.device->Close());
  // The interfaces must go before the next check, because the object they hold keeps
  // DllCanUnloadNow at S_FALSE.
  session.release();
  VERIFY_NUMBER(S_OK, canUnloadNow());
  // The list of open handles serves as the step name, so a total other than 0 is reported together
  // with the handles that remain.
  expect.step(emu::machine().describeOpenHandles());
  VERIFY_NUMBER(0, emu::machine().openHandles().total());
}

}  // namespace support
