// The budget table: the steps methods are made of as system calls, the
// states, and one row per method and state.
#include "support/syscall_budget.h"

#include <utility>

#include "emu/machine.h"
#include "kvhal.h"
#include "support/machines.h"
#include "support/methods.h"
#include "system/multi_monitor_shim.h"
#include "system/platform_flags.h"

namespace budget {

namespace {

// ---------------------------------------------------------------------------
// The steps methods are made of, as system calls.

// One packet through the escape channel: a fresh device context per packet.
Calls escape(int packets = 1) {
  return Calls{{"CreateDCA", 1}, {"ExtEscape", 1}, {"DeleteDC", 1}}.times(packets);
}
// PlatformFlags: SM_CLEANBOOT through the shim, then GetVersionExA.
Calls platformFlags() { return {{"GetSystemMetrics", 1}, {"GetVersionExA", 1}}; }
// The multi-monitor shim's first use in a process: USER32, seven look-ups,
// four metrics for the plausibility test.
Calls shimFirstUse() { return {{"GetModuleHandleA", 1}, {"GetProcAddress", 7}, {"GetSystemMetrics", 4}}; }
// GetCurrentMode: PlatformFlags (the Windows 95 test), one device context, three GetDeviceCaps.
Calls currentMode() {
  return platformFlags() + Calls{{"CreateDCA", 1}, {"GetDeviceCaps", 3}, {"DeleteDC", 1}};
}
// GetViewportSize with a driver that answers "vpd0" command 10.
Calls viewportSize() { return escape(); }
// The mode-change call on Windows 98: PlatformFlags, then
// ChangeDisplaySettingsExA looked up by name on every call.
Calls modeChange() {
  return platformFlags() + Calls{{"GetModuleHandleA", 1}, {"GetProcAddress", 1}, {"ChangeDisplaySettingsExA", 1}};
}
// A settings key that opens (RegOpenKeyA), used, and closed.
Calls key(int queries, int writes = 0, int deletions = 0) {
  return Calls{{"RegOpenKeyA", 1},      {"RegQueryValueExA", queries}, {"RegSetValueExA", writes},
               {"RegDeleteValueA", deletions}, {"RegCloseKey", 1}};
}
// The product key, created or opened by Open for the primary display.
Calls createdKey(int writes) { return Calls{{"RegCreateKeyA", 1}, {"RegSetValueExA", writes}, {"RegCloseKey", 1}}; }
// A key of the monitor walk (RegOpenKeyExA with KEY_READ).
Calls readKey(int queries) { return Calls{{"RegOpenKeyExA", 1}, {"RegQueryValueExA", queries}, {"RegCloseKey", 1}}; }
Calls allocateCapabilityMap() { return {{"GlobalAlloc", 1}, {"GlobalLock", 1}}; }
Calls releaseCapabilityMap() { return {{"GlobalHandle", 1}, {"GlobalUnlock", 1}, {"GlobalFree", 1}}; }

// GetInfo's common part: the "ver0" escape, whatever the number.
Calls getInfoBase() { return escape(); }
// The file facts, each formed from the system directory and a file name:
// only these ask for the system directory.
Calls systemDirectory() { return {{"GetSystemDirectoryA", 1}}; }
Calls fileVersionFact() {
  return systemDirectory() + Calls{{"GetFileVersionInfoSizeA", 1}, {"GlobalAlloc", 1}, {"GetFileVersionInfoA", 1},
                                   {"VerQueryValueA", 2},          {"GlobalFree", 1}};
}
Calls fileTimeFact() {
  return systemDirectory() + Calls{{"FindFirstFileA", 1}, {"FindClose", 1}, {"FileTimeToSystemTime", 1}};
}
Calls fileSizeFact() { return systemDirectory() + Calls{{"FindFirstFileA", 1}, {"FindClose", 1}}; }
// GetInfo(number) on a driver that answers, both driver files present.
Calls getInfo(int number) {
  switch (number) {
    case 2: case 7: return getInfoBase() + fileVersionFact();
    case 3: case 4: case 8: case 9: return getInfoBase() + fileTimeFact();
    case 5: case 10: return getInfoBase() + fileSizeFact();
    default: return getInfoBase();
  }
}

// GetRefreshRate on each kind of the default machine (kind 2: the mode key
// holds no "RefreshRate", so Default is read too).
Calls getRefreshRateKind1() { return platformFlags() + key(1) + escape(); }
Calls getRefreshRateKind2() {
  return platformFlags() + currentMode() + viewportSize() + key(1) + key(1) + escape();
}
Calls getRefreshRateFailSafe() { return platformFlags() + key(1); }

// SetRefreshRate with a rate other than 0 and -1. Width and height come
// from GetViewportSize; only kind 2 needs the depth (its mode key names it),
// so only kind 2 reads the mode in effect.
Calls setRefreshRateKind1() { return viewportSize() + key(0, 2) + modeChange(); }
Calls setRefreshRateKind2() { return currentMode() + viewportSize() + key(0, 1) + modeChange(); }

// Open on a new object: probe (8889 answered by a kind-2 driver; a kind-1
// driver needs the second probe on 8888), identification, capability map,
// GetInfo(18); the primary display also records node and rate.
Calls openKind2Primary() {
  return platformFlags() + escape(2) + allocateCapabilityMap() + escape() + getInfo(18) + createdKey(2) +
         getRefreshRateKind2();
}
Calls openKind1Secondary() {
  return platformFlags() + escape(3) + allocateCapabilityMap() + escape() + getInfo(18);
}
Calls openFailSafe() { return platformFlags() + key(1); }

// ---------------------------------------------------------------------------
// The table.

using support::Arguments;

// The catalogue's call of a method: outputs at their declared sizes.
HalResult callMethod(DisplayHal* hal, const char* name, const Arguments& arguments = {}) {
  return support::call(hal, support::method(name), arguments).result;
}

// The whole utility session the benchmark also runs: list devices, open the
// primary, read every setting, close.
HalResult runSession(DisplayHal* hal) {
  callMethod(hal, "EnumDevices");
  if (callMethod(hal, "Open") != HAL_OK) return HAL_FAIL;
  const char* const readers[] = {"EnumModes",        "GetCurrentMode",   "EnumResolutions",   "GetViewportSize",
                                 "GetViewportOrigin", "GetMonitorInfo",  "EnumRefreshRates",  "GetRefreshRate",
                                 "GetMonitorAdjustA", "GetMonitorAdjustB", "IsGammaSupported", "GetGammaRamp"};
  for (const char* name : readers) callMethod(hal, name);
  Arguments info;
  for (info.infoNumber = 1; info.infoNumber <= 18; ++info.infoNumber) callMethod(hal, "GetInfo", info);
  return callMethod(hal, "Close");
}

// GetMonitorInfo on the default machine: "Config Manager\Enum" (opened,
// enumerated twice: a non-monitor node, then the monitor), each node opened
// for "HardWareKey"; the hardware key for "Driver"; the class key for
// "DriverDesc" and "MaxResolution"; "\Modes" and "\Modes\1280,1024" opened
// and closed.
Calls getMonitorInfo() {
  return Calls{{"RegOpenKeyExA", 1}, {"RegEnumKeyA", 2}, {"RegCloseKey", 1}} + readKey(1).times(2) + readKey(1) +
         readKey(2) + readKey(0).times(2);
}

Calls sessionRequired() {
  Calls calls = platformFlags() + Calls{{"EnumDisplayDevicesA", 3}} + openKind2Primary() + releaseCapabilityMap() +
                openKind1Secondary() + releaseCapabilityMap();  // EnumDevices
  calls += openKind2Primary();
  calls += platformFlags() + Calls{{"EnumDisplaySettingsA", 37}};  // EnumModes
  calls += currentMode();                                           // GetCurrentMode
  calls += currentMode() + escape(2);                               // EnumResolutions
  calls += viewportSize() + escape();                               // GetViewportSize, GetViewportOrigin
  calls += getMonitorInfo();
  calls += currentMode() + key(1);                                  // EnumRefreshRates (kind 2)
  calls += getRefreshRateKind2();
  calls += escape(2);  // GetMonitorAdjustA, GetMonitorAdjustB
  calls += escape();   // GetGammaRamp (IsGammaSupported asks nothing)
  for (int number = 1; number <= 18; ++number) calls += getInfo(number);
  calls += releaseCapabilityMap();  // Close
  return calls;
}

// The mode in effect of the state's device (the default machine's).
DWORD modeWidth(State state) { return state == State::Kind1 ? 800 : 1024; }
DWORD modeHeight(State state) { return state == State::Kind1 ? 600 : 768; }

// Arguments of the rows, each from the catalogue's defaults.
Arguments opening(const char* name) {
  Arguments a;
  a.openName = name;
  return a;
}
Arguments infoNumber(LONG number) {
  Arguments a;
  a.infoNumber = number;
  return a;
}
Arguments sized(DWORD width, DWORD height) {
  Arguments a;
  a.width = width, a.height = height;
  return a;
}
Arguments pair(LONG first, LONG second) {
  Arguments a;
  a.first = first, a.second = second;
  return a;
}
Arguments rate(LONG rate) {
  Arguments a;
  a.rate = rate;
  return a;
}
Arguments descendingRamp() {
  static BYTE ramp[KVHAL_GAMMA_ENTRIES];
  for (int i = 0; i < KVHAL_GAMMA_ENTRIES; ++i) ramp[i] = (BYTE)(255 - i);
  Arguments a;
  for (const BYTE*& channel : a.gamma) channel = ramp;
  return a;
}

// What a row's outputs must show for its state to be the one described.
using Shows = bool (*)(const support::Outputs&);
bool twoDevices(const support::Outputs& o) { return o.dword(0) == 2; }
bool thirtySixModes(const support::Outputs& o) { return o.dword(0) == 36; }
bool validMonitor(const support::Outputs& o) { return o.at<MonitorInfoRecord>(0)->Valid == 1; }
bool fiveRates(const support::Outputs& o) { return o.dword(0) == 5; }

std::vector<Scenario> buildScenarios() {
  std::vector<Scenario> rows;
  auto row = [&rows](std::string method, std::string arguments, State state, std::function<HalResult(DisplayHal*)> call,
                     HalResult expected, Calls required, std::string derivation) {
    rows.push_back(Scenario{std::move(method), std::move(arguments), state, std::move(call), expected,
                            std::move(required), std::move(derivation)});
  };
  // A row that calls an interface method through the catalogue; HAL_FAIL
  // instead of its result when `shows` does not hold of the outputs.
  auto method = [&row](const char* name, std::string text, State state, Arguments arguments, HalResult expected,
                       Calls required, std::string derivation, Shows shows = nullptr) {
    const support::Method* m = &support::method(name);
    row(name, std::move(text), state,
        [m, arguments, shows](DisplayHal* hal) {
          support::Called called = support::call(hal, *m, arguments);
          return shows == nullptr || shows(called.outputs) ? called.result : HAL_FAIL;
        },
        expected, std::move(required), std::move(derivation));
  };
  const State kinds[] = {State::Kind1, State::Kind2};
  const Arguments none;

  // Module ------------------------------------------------------------------
  row("multi-monitor shim", "first use in the process", State::Closed,
      [](DisplayHal*) {
        support::resetProcessState();
        return multiMonitorAvailable() ? HAL_OK : HAL_FAIL;
      },
      HAL_OK, shimFirstUse(), "USER32 handle, 7 look-ups, 4 metrics (plausibility); once per process");
  row("DllGetClassObject + CreateInstance", "", State::Closed,
      [](DisplayHal*) {
        DisplayHal* other = support::createObject();
        if (other == nullptr) return HAL_FAIL;
        releaseAfterCounting().push_back(other->asDevices());
        return HAL_OK;
      },
      HAL_OK, Calls{{"GlobalAlloc", 2}, {"GlobalFree", 1}}, "factory allocated, object allocated, factory freed");
  row("Release", "last reference", State::Closed, [](DisplayHal* hal) { return hal->Release() == 0 ? HAL_OK : HAL_FAIL; },
      HAL_OK, Calls{{"GlobalFree", 1}}, "object freed");
  rows.back().releasesObject = true;
  row("Release", "last reference, no Close", State::Kind2,
      [](DisplayHal* hal) { return hal->Release() == 0 ? HAL_OK : HAL_FAIL; }, HAL_OK,
      releaseCapabilityMap() + Calls{{"GlobalFree", 1}}, "capability map released, object freed");
  rows.back().releasesObject = true;

  // IDisplayDevices -----------------------------------------------------------
  method("EnumDevices", "", State::Closed, none, HAL_OK,
         platformFlags() + Calls{{"EnumDisplayDevicesA", 3}} + openKind2Primary() + releaseCapabilityMap() +
             openKind1Secondary() + releaseCapabilityMap(),
         "PlatformFlags; EnumDisplayDevicesA for 2 devices + the failing third; Open + Close of each (rows below)",
         twoDevices);
  method("EnumDevices", "", State::FailSafe, none, HAL_OK,
         platformFlags() + Calls{{"EnumDisplayDevicesA", 3}} + openFailSafe().times(2),
         "PlatformFlags; EnumDisplayDevicesA x3; two fail-safe Opens (no Close: no map held)", twoDevices);
  Arguments reserved;
  reserved.first = 1, reserved.second = 2, reserved.rate = 3;
  method("Reserved", "1, 2, 3", State::Kind2, reserved, HAL_OK, Calls{}, "asks nothing");

  // IDisplayDevice ------------------------------------------------------------
  const Arguments primary = opening(emu::DefaultMachine::kPrimaryName);
  method("Open", "\"\\\\.\\Display1\"", State::Closed, primary, HAL_OK, openKind2Primary(),
         "PlatformFlags; own0 probe on 8889 (accepted); own0 at 20 bytes; capability map (GlobalAlloc, GlobalLock, "
         "command 2); GetInfo(18); product key created, GetRefreshRate (kind 2), 2 writes");
  method("Open", "\"\\\\.\\Display2\"", State::Closed, opening(emu::DefaultMachine::kSecondaryName), HAL_OK,
         openKind1Secondary(),
         "PlatformFlags; own0 probe on 8889 (refused) and 8888; own0 at 20 bytes; capability map; GetInfo(18); "
         "not primary: nothing recorded");
  method("Open", "\"\\\\.\\Display1\" again", State::Kind2, primary, HAL_OK,
         releaseCapabilityMap() + openKind2Primary(), "Close first (capability map released), then Open as above");
  method("Open", "\"\\\\.\\Display1\" again", State::FailSafe, primary, HAL_SAFE_MODE, openFailSafe(),
         "Close first (holds nothing); PlatformFlags; product key opened, LastDisplayNode read");
  for (State state : kinds)
    method("Close", "", state, none, HAL_OK, releaseCapabilityMap(),
           "capability map: GlobalHandle, GlobalUnlock, GlobalFree");
  method("Close", "", State::FailSafe, none, HAL_OK, Calls{}, "no capability map held: asks nothing");

  // IDriverInfo ---------------------------------------------------------------
  const LONG infoNumbers[] = {1, 2, 3, 4, 5, 11, 12, 16, 18, 0};
  for (LONG number : infoNumbers) {
    std::string derivation = "ver0 escape";
    if (number == 2) derivation += "; system directory; version data: size, GlobalAlloc, read, 2 queries, GlobalFree";
    if (number == 3 || number == 4) derivation += "; system directory; FindFirstFileA, FindClose, FileTimeToSystemTime";
    if (number == 5) derivation += "; system directory; FindFirstFileA, FindClose";
    if (number < 2 || number > 5) derivation += " (no file fact: no system directory)";
    method("GetInfo", std::to_string(number), State::Kind2, infoNumber(number), HAL_OK, getInfo(number), derivation);
  }
  method("GetInfo", "18", State::Kind1, infoNumber(18), HAL_OK, getInfo(18),
         "ver0 escape (no file fact: no system directory)");

  // IDisplayModes ---------------------------------------------------------------
  for (State state : kinds) {
    method("EnumModes", "", state, none, HAL_OK, platformFlags() + Calls{{"EnumDisplaySettingsA", 37}},
           "PlatformFlags; EnumDisplaySettingsA for 36 modes + the failing 37th", thirtySixModes);
    DWORD width = modeWidth(state), height = modeHeight(state);
    method("SetMode", std::to_string(width) + ", " + std::to_string(height) + ", 16", state, sized(width, height),
           HAL_OK, modeChange(), "mode change: PlatformFlags, ChangeDisplaySettingsExA looked up and called");
    method("GetCurrentMode", "", state, none, HAL_OK, currentMode(),
           "PlatformFlags; one device context, 3 GetDeviceCaps");
  }

  // IViewport -------------------------------------------------------------------
  for (State state : kinds) {
    DWORD width = modeWidth(state), height = modeHeight(state);
    method("EnumResolutions", "", state, none, HAL_OK, currentMode() + escape(2), "GetCurrentMode; res0; vwp0");
    method("SetViewportSize", std::to_string(width) + ", " + std::to_string(height) + " (the mode)", state,
           sized(width, height), HAL_OK, escape() + currentMode() + key(0, 0, 1),
           "vpd0 11; GetCurrentMode; Default: KVDrvViewportSize deleted");
    method("SetViewportSize", "640, 480", state, sized(640, 480), HAL_OK, escape() + currentMode() + key(0, 1),
           "vpd0 11; GetCurrentMode; Default: KVDrvViewportSize written");
    method("GetViewportSize", "", state, none, HAL_OK, viewportSize(), "vpd0 10 (answered: no mode fallback)");
    method("SetViewportOrigin", "3, 4", state, pair(3, 4), HAL_OK, escape(), "vpd0 9");
    method("GetViewportOrigin", "", state, none, HAL_OK, escape(), "vpd0 8");
  }

  // IMonitorSettings ----------------------------------------------------------
  for (State state : kinds)
    method("GetMonitorInfo", "", state, none, HAL_OK, getMonitorInfo(),
           "Config Manager\\Enum opened, 2 nodes enumerated, each opened for HardWareKey; Enum\\<monitor> for Driver; "
           "class key for DriverDesc, MaxResolution; Modes and Modes\\1280,1024 opened",
           validMonitor);
  method("EnumRefreshRates", "", State::Kind1, none, HAL_OK, currentMode() + escape(),
         "GetCurrentMode; vwp0 (answered, so no crs0)", fiveRates);
  method("EnumRefreshRates", "", State::Kind2, none, HAL_OK, currentMode() + key(1),
         "GetCurrentMode; mode key: default value read (a list, so Modes 8 is not read)", fiveRates);
  method("GetRefreshRate", "", State::Kind1, none, HAL_OK, getRefreshRateKind1(),
         "PlatformFlags; Default: RefreshRate read; res0");
  method("GetRefreshRate", "", State::Kind2, none, HAL_OK, getRefreshRateKind2(),
         "PlatformFlags; GetCurrentMode (depth); GetViewportSize; mode key: RefreshRate (none), so Default: "
         "RefreshRate; res0");
  method("GetRefreshRate", "", State::FailSafe, none, HAL_SAFE_MODE, getRefreshRateFailSafe(),
         "PlatformFlags; display settings: RefreshRate read");
  method("SetRefreshRate", "75", State::Kind1, rate(75), HAL_OK, setRefreshRateKind1(),
         "GetViewportSize (no depth needed); Default: KVDrv800x600 and RefreshRate written; mode change");
  method("SetRefreshRate", "75", State::Kind2, rate(75), HAL_OK, setRefreshRateKind2(),
         "GetCurrentMode (depth); GetViewportSize; mode key: RefreshRate written; mode change");
  method("SetRefreshRate", "0", State::Kind1, rate(0), HAL_OK, viewportSize() + key(0, 0, 1) + modeChange(),
         "GetViewportSize (no depth needed); Default: KVDrv800x600 deleted; mode change");
  method("SetRefreshRate", "0", State::Kind2, rate(0), HAL_OK,
         currentMode() + viewportSize() + key(0, 1) + key(0, 0, 1) + modeChange(),
         "GetCurrentMode (depth); GetViewportSize; Default: RefreshRate written; mode key: RefreshRate deleted; "
         "mode change");
  method("SetRefreshRate", "75", State::FailSafe, rate(75), HAL_FAIL, Calls{},
         "no escape kind: nothing to store, asks nothing");
  for (State state : kinds) {
    method("SetMonitorAdjustA", "3, -2", state, pair(3, -2), HAL_OK, viewportSize() + escape(2) + key(0, 1) + escape(),
           "GetViewportSize; res0; GetMonitorAdjustB (moa0 16); geometry value written; moa0 15");
    method("SetMonitorAdjustB", "5, 6", state, pair(5, 6), HAL_OK, viewportSize() + escape(2) + key(0, 1) + escape(),
           "GetViewportSize; res0; GetMonitorAdjustA (moa0 14); geometry value written; moa0 17");
    method("GetMonitorAdjustA", "", state, none, HAL_OK, escape(), "moa0 14");
    method("GetMonitorAdjustB", "", state, none, HAL_OK, escape(), "moa0 16");
  }
  // Normal boot: width and height come from GetViewportSize alone (the
  // depth is not used, so the mode in effect is not read first).
  method("ResetRefreshRate", "", State::Kind1, none, HAL_OK,
         platformFlags() + viewportSize() + escape() + key(0, 0, 1) + setRefreshRateKind1(),
         "PlatformFlags; GetViewportSize; res0; Default: geometry value deleted; SetRefreshRate(60)");
  method("ResetRefreshRate", "", State::Kind2, none, HAL_OK,
         platformFlags() + viewportSize() + escape() + key(0, 0, 1) + setRefreshRateKind2(),
         "PlatformFlags; GetViewportSize; res0; Modes 8: geometry value deleted; SetRefreshRate(75)");
  // Fail-safe boot: Default is opened once for its rate, its per-resolution
  // value and the 256 geometry values.
  method("ResetRefreshRate", "", State::FailSafe, none, HAL_RESTART,
         platformFlags() + key(2) + key(0, 1, 1 + 256) + key(0, 0, 2) + key(0, 0, 256),
         "PlatformFlags; display settings: Resolution, BitsPerPixel; Default (one opening): RefreshRate \"0\", "
         "KVDrv1024x768, 256 geometry values; mode key: KVDrv1024x768 and RefreshRate; Modes 8: 256 geometry values");

  // IGammaRamp ------------------------------------------------------------------
  for (State state : kinds) {
    method("IsGammaSupported", "", state, none, HAL_OK, Calls{}, "capability map only: asks nothing");
    method("SetGammaRamp", "", state, descendingRamp(), HAL_OK, escape() + key(0, 1), "gam0 13; Default: KVDrvLUT written");
    method("GetGammaRamp", "", state, none, HAL_OK, escape(), "gam0 12");
    method("ResetGammaRamp", "", state, none, HAL_OK, escape() + key(0, 0, 1), "gam0 13; Default: KVDrvLUT deleted");
  }

  // The utility's session -----------------------------------------------------
  row("session", "list, open the primary, read every setting, close", State::Closed, runSession, HAL_OK,
      sessionRequired(),
      "EnumDevices; Open primary; EnumModes; GetCurrentMode; EnumResolutions; GetViewportSize; GetViewportOrigin; "
      "GetMonitorInfo; EnumRefreshRates; GetRefreshRate; GetMonitorAdjustA/B; IsGammaSupported; GetGammaRamp; "
      "GetInfo 1-18; Close");
  return rows;
}

}  // namespace

const char* stateLabel(State state) {
  switch (state) {
    case State::Closed: return "not open";
    case State::Kind1: return "open, kind 1";
    case State::Kind2: return "open, kind 2";
    case State::FailSafe: return "fail-safe boot";
  }
  return "?";
}

std::vector<IUnknown*>& releaseAfterCounting() {
  static std::vector<IUnknown*> objects;
  return objects;
}

std::string scenarioLabel(const Scenario& s) {
  return s.method + (s.arguments.empty() ? "" : "(" + s.arguments + ")") + " [" + stateLabel(s.state) + "]";
}

bool enterState(DisplayHal* hal, State state) {
  switch (state) {
    case State::Closed: multiMonitorAvailable(); return true;
    case State::Kind1: return hal->asDevice()->Open(emu::DefaultMachine::kSecondaryName) == HAL_OK;
    case State::Kind2: return hal->asDevice()->Open(emu::DefaultMachine::kPrimaryName) == HAL_OK;
    case State::FailSafe: return hal->asDevice()->Open(emu::DefaultMachine::kPrimaryName) == HAL_SAFE_MODE;
  }
  return false;
}

DisplayHal* prepare(const Scenario& s) {
  support::resetProcessState();
  support::machineBuilder(s.state == State::FailSafe ? support::MachineKind::FailSafe : support::MachineKind::Windows98)
      .install();
  DisplayHal* hal = support::createObject();
  if (hal == nullptr) return nullptr;
  if (!enterState(hal, s.state)) {
    hal->Release();
    return nullptr;
  }
  emu::machine().clearTrace();
  return hal;
}

Measurement measure(const Scenario& s) {
  Measurement m;
  DisplayHal* hal = prepare(s);
  if (hal == nullptr) return m;
  m.prepared = true;
  m.result = s.call(hal);
  m.calls = tracedCalls();
  m.actions = emu::machine().actions();
  for (IUnknown* object : releaseAfterCounting()) object->Release();
  releaseAfterCounting().clear();
  if (!s.releasesObject) hal->Release();
  return m;
}

const std::vector<Scenario>& scenarios() {
  static const std::vector<Scenario> table = buildScenarios();
  return table;
}

}  // namespace budget
