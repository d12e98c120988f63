// The system-call budget of every interface method: on the default emulated
// machine, in the states that matter, what a method asks of the system
// (counted per emulated function from the trace) against what its behaviour
// requires. The required calls are composed from the steps each method must
// take (an escape is a device context, the escape and its deletion; reading
// the mode in effect is PlatformFlags and a device context with three
// GetDeviceCaps; ...), so a reader checks each row against the method's
// algorithm, not against a number.
//
// One table serves three programs: the budget test (syscall_budget_test.cpp)
// asserts measured == required for every row; tools/bench/syscall_table
// prints the rows for scripts/syscall-table.py (docs/syscalls.md); the
// benchmark (tools/bench/bench.cpp) times the same calls.
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "client_object.h"
#include "com/display_hal.h"
#include "emu/machine.h"
#include "kvhal.h"
#include "system/multi_monitor_shim.h"
#include "system/platform_flags.h"

namespace budget {

// ---------------------------------------------------------------------------
// Calls, by emulated function name.

class Calls {
 public:
  Calls() = default;
  Calls(std::initializer_list<std::pair<const std::string, int>> calls) {
    for (const auto& call : calls) add(call.first, call.second);
  }
  Calls& add(const std::string& function, int count = 1) {
    if (count != 0) counts_[function] += count;
    return *this;
  }
  Calls operator+(const Calls& other) const {
    Calls sum = *this;
    for (const auto& call : other.counts_) sum.add(call.first, call.second);
    return sum;
  }
  Calls& operator+=(const Calls& other) { return *this = *this + other; }
  Calls times(int n) const {
    Calls product;
    for (const auto& call : counts_) product.add(call.first, call.second * n);
    return product;
  }
  int count(const std::string& function) const {
    auto it = counts_.find(function);
    return it == counts_.end() ? 0 : it->second;
  }
  int total() const {
    int sum = 0;
    for (const auto& call : counts_) sum += call.second;
    return sum;
  }
  const std::map<std::string, int>& byFunction() const { return counts_; }
  bool operator==(const Calls& other) const { return counts_ == other.counts_; }
  bool operator!=(const Calls& other) const { return !(*this == other); }

  // "CreateDCA 2, ExtEscape 2, ..." (name order); "none" when empty.
  std::string text() const {
    if (counts_.empty()) return "none";
    std::string out;
    for (const auto& call : counts_) {
      if (!out.empty()) out += ", ";
      out += call.first + " " + std::to_string(call.second);
    }
    return out;
  }

 private:
  std::map<std::string, int> counts_;
};

// The calls the trace recorded since the last clearTrace().
inline Calls tracedCalls() {
  Calls calls;
  for (const auto& entry : emu::machine().trace()) calls.add(entry.function);
  return calls;
}

// ---------------------------------------------------------------------------
// Kinds of calls, the columns of the table.

enum class Kind { CreateDC, DeleteDC, Escape, RegOpen, RegQuery, RegWrite, RegDelete, RegEnum, RegClose, ModeChange, Other };
const int kKindCount = 11;
const Kind kKinds[kKindCount] = {Kind::CreateDC, Kind::DeleteDC,  Kind::Escape,  Kind::RegOpen,
                                 Kind::RegQuery, Kind::RegWrite,  Kind::RegDelete, Kind::RegEnum,
                                 Kind::RegClose, Kind::ModeChange, Kind::Other};

inline const char* kindLabel(Kind kind) {
  switch (kind) {
    case Kind::CreateDC: return "CreateDCA";
    case Kind::DeleteDC: return "DeleteDC";
    case Kind::Escape: return "ExtEscape";
    case Kind::RegOpen: return "reg open/create";
    case Kind::RegQuery: return "reg query";
    case Kind::RegWrite: return "reg write";
    case Kind::RegDelete: return "reg delete";
    case Kind::RegEnum: return "reg enum";
    case Kind::RegClose: return "reg close";
    case Kind::ModeChange: return "mode change";
    case Kind::Other: return "other";
  }
  return "?";
}

inline Kind kindOf(const std::string& function) {
  static const std::map<std::string, Kind> kinds = {
      {"CreateDCA", Kind::CreateDC},
      {"DeleteDC", Kind::DeleteDC},
      {"ExtEscape", Kind::Escape},
      {"RegOpenKeyA", Kind::RegOpen},
      {"RegOpenKeyExA", Kind::RegOpen},
      {"RegCreateKeyA", Kind::RegOpen},
      {"RegCreateKeyExA", Kind::RegOpen},
      {"RegQueryValueExA", Kind::RegQuery},
      {"RegSetValueExA", Kind::RegWrite},
      {"RegDeleteValueA", Kind::RegDelete},
      {"RegDeleteKeyA", Kind::RegDelete},
      {"RegEnumKeyA", Kind::RegEnum},
      {"RegEnumKeyExA", Kind::RegEnum},
      {"RegCloseKey", Kind::RegClose},
      {"ChangeDisplaySettingsA", Kind::ModeChange},
      {"ChangeDisplaySettingsExA", Kind::ModeChange},
  };
  auto it = kinds.find(function);
  return it == kinds.end() ? Kind::Other : it->second;
}

using KindCounts = std::array<int, kKindCount>;

inline KindCounts countsByKind(const Calls& calls) {
  KindCounts counts{};
  for (const auto& call : calls.byFunction()) counts[static_cast<int>(kindOf(call.first))] += call.second;
  return counts;
}

// The calls of kind Other, by function ("GetDeviceCaps 3, ...").
inline Calls otherCalls(const Calls& calls) {
  Calls other;
  for (const auto& call : calls.byFunction())
    if (kindOf(call.first) == Kind::Other) other.add(call.first, call.second);
  return other;
}

// ---------------------------------------------------------------------------
// The steps methods are made of, as system calls.

// One packet through the escape channel: a fresh device context per packet.
inline Calls escape(int packets = 1) {
  return Calls{{"CreateDCA", 1}, {"ExtEscape", 1}, {"DeleteDC", 1}}.times(packets);
}
// PlatformFlags: SM_CLEANBOOT through the shim, then GetVersionExA.
inline Calls platformFlags() { return {{"GetSystemMetrics", 1}, {"GetVersionExA", 1}}; }
// The multi-monitor shim's first use in a process: USER32, seven look-ups,
// four metrics for the plausibility test.
inline Calls shimFirstUse() { return {{"GetModuleHandleA", 1}, {"GetProcAddress", 7}, {"GetSystemMetrics", 4}}; }
// GetCurrentMode: PlatformFlags (the Windows 95 test), one device context, three GetDeviceCaps.
inline Calls currentMode() {
  return platformFlags() + Calls{{"CreateDCA", 1}, {"GetDeviceCaps", 3}, {"DeleteDC", 1}};
}
// GetViewportSize with a driver that answers "vpd0" command 10.
inline Calls viewportSize() { return escape(); }
// The mode-change call on Windows 98: PlatformFlags, then
// ChangeDisplaySettingsExA looked up by name on every call.
inline Calls modeChange() {
  return platformFlags() + Calls{{"GetModuleHandleA", 1}, {"GetProcAddress", 1}, {"ChangeDisplaySettingsExA", 1}};
}
// A settings key that opens (RegOpenKeyA), used, and closed.
inline Calls key(int queries, int writes = 0, int deletions = 0) {
  return Calls{{"RegOpenKeyA", 1},      {"RegQueryValueExA", queries}, {"RegSetValueExA", writes},
               {"RegDeleteValueA", deletions}, {"RegCloseKey", 1}};
}
// The product key, created or opened by Open for the primary display.
inline Calls createdKey(int writes) { return Calls{{"RegCreateKeyA", 1}, {"RegSetValueExA", writes}, {"RegCloseKey", 1}}; }
// A key of the monitor walk (RegOpenKeyExA with KEY_READ).
inline Calls readKey(int queries) { return Calls{{"RegOpenKeyExA", 1}, {"RegQueryValueExA", queries}, {"RegCloseKey", 1}}; }
inline Calls allocateCapabilityMap() { return {{"GlobalAlloc", 1}, {"GlobalLock", 1}}; }
inline Calls releaseCapabilityMap() { return {{"GlobalHandle", 1}, {"GlobalUnlock", 1}, {"GlobalFree", 1}}; }

// GetInfo's common part: the "ver0" escape, whatever the number.
inline Calls getInfoBase() { return escape(); }
// The file facts, each formed from the system directory and a file name:
// only these ask for the system directory.
inline Calls systemDirectory() { return {{"GetSystemDirectoryA", 1}}; }
inline Calls fileVersionFact() {
  return systemDirectory() + Calls{{"GetFileVersionInfoSizeA", 1}, {"GlobalAlloc", 1}, {"GetFileVersionInfoA", 1},
                                   {"VerQueryValueA", 2},          {"GlobalFree", 1}};
}
inline Calls fileTimeFact() {
  return systemDirectory() + Calls{{"FindFirstFileA", 1}, {"FindClose", 1}, {"FileTimeToSystemTime", 1}};
}
inline Calls fileSizeFact() { return systemDirectory() + Calls{{"FindFirstFileA", 1}, {"FindClose", 1}}; }
// GetInfo(number) on a driver that answers, both driver files present.
inline Calls getInfo(int number) {
  switch (number) {
    case 2: case 7: return getInfoBase() + fileVersionFact();
    case 3: case 4: case 8: case 9: return getInfoBase() + fileTimeFact();
    case 5: case 10: return getInfoBase() + fileSizeFact();
    default: return getInfoBase();
  }
}

// GetRefreshRate on each kind of the default machine (kind 2: the mode key
// holds no "RefreshRate", so Default is read too).
inline Calls getRefreshRateKind1() { return platformFlags() + key(1) + escape(); }
inline Calls getRefreshRateKind2() {
  return platformFlags() + currentMode() + viewportSize() + key(1) + key(1) + escape();
}
inline Calls getRefreshRateFailSafe() { return platformFlags() + key(1); }

// SetRefreshRate with a rate other than 0 and -1. Width and height come
// from GetViewportSize; only kind 2 needs the depth (its mode key names it),
// so only kind 2 reads the mode in effect.
inline Calls setRefreshRateKind1() { return viewportSize() + key(0, 2) + modeChange(); }
inline Calls setRefreshRateKind2() { return currentMode() + viewportSize() + key(0, 1) + modeChange(); }

// Open on a new object: probe (8889 answered by a kind-2 driver; a kind-1
// driver needs the second probe on 8888), identification, capability map,
// GetInfo(18); the primary display also records node and rate.
inline Calls openKind2Primary() {
  return platformFlags() + escape(2) + allocateCapabilityMap() + escape() + getInfo(18) + createdKey(2) +
         getRefreshRateKind2();
}
inline Calls openKind1Secondary() {
  return platformFlags() + escape(3) + allocateCapabilityMap() + escape() + getInfo(18);
}
inline Calls openFailSafe() { return platformFlags() + key(1); }

// ---------------------------------------------------------------------------
// Scenarios.

enum class State {
  Closed,    // a new object, nothing open (the shim already initialised)
  Kind1,     // Open("\\.\Display2"): escape 8888, node Display\0001, 800x600x16 at 60 Hz
  Kind2,     // Open("\\.\Display1"): escape 8889, node Display\0000, 1024x768x16 at 75 Hz
  FailSafe,  // fail-safe boot, Open("\\.\Display1") answered HAL_SAFE_MODE from the product key
};

inline const char* stateLabel(State state) {
  switch (state) {
    case State::Closed: return "not open";
    case State::Kind1: return "open, kind 1";
    case State::Kind2: return "open, kind 2";
    case State::FailSafe: return "fail-safe boot";
  }
  return "?";
}

struct Scenario {
  std::string method;     // interface method (or module step)
  std::string arguments;  // what the call passes, for the reader
  State state;
  std::function<HalResult(DisplayHal*)> call;
  HalResult expected;     // the result the call must give in this state
  Calls required;
  std::string derivation;  // the steps `required` is made of
  bool releasesObject = false;  // the call itself gives up the last reference
};

// Objects a call made that the runner releases once the calls are counted.
inline std::vector<IUnknown*>& releaseAfterCounting() {
  static std::vector<IUnknown*> objects;
  return objects;
}

inline std::string scenarioLabel(const Scenario& s) {
  return s.method + (s.arguments.empty() ? "" : "(" + s.arguments + ")") + " [" + stateLabel(s.state) + "]";
}

// The machine a state starts from.
inline emu::MachineBuilder machineFor(State state) {
  return state == State::FailSafe ? emu::failSafeMachine() : emu::defaultMachine();
}

// A new object as a client makes one (class object, CreateInstance).
using client_object::createObject;

// Brings a new object into the state; false when the state cannot be reached.
inline bool enterState(DisplayHal* hal, State state) {
  switch (state) {
    case State::Closed: multiMonitorAvailable(); return true;
    case State::Kind1: return hal->asDevice()->Open(emu::DefaultMachine::kSecondaryName) == HAL_OK;
    case State::Kind2: return hal->asDevice()->Open(emu::DefaultMachine::kPrimaryName) == HAL_OK;
    case State::FailSafe: return hal->asDevice()->Open(emu::DefaultMachine::kPrimaryName) == HAL_SAFE_MODE;
  }
  return false;
}

// A fresh process on a fresh machine in the scenario's state, the trace
// cleared: the next call is the one measured. Returns the object (null when
// the state could not be reached); the caller releases it.
inline DisplayHal* prepare(const Scenario& s) {
  g_multiMonitorShim = MultiMonitorShim{};
  machineFor(s.state).install();
  DisplayHal* hal = createObject();
  if (hal == nullptr) return nullptr;
  if (!enterState(hal, s.state)) {
    hal->Release();
    return nullptr;
  }
  emu::machine().clearTrace();
  return hal;
}

struct Measurement {
  bool prepared = false;
  HalResult result = HAL_FAIL;
  Calls calls;
  std::vector<std::string> actions;  // the trace, one action per call
};

inline Measurement measure(const Scenario& s) {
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

// ---------------------------------------------------------------------------
// The table.

// The whole utility session the benchmark also runs: list devices, open the
// primary, read every setting, close.
inline HalResult runSession(DisplayHal* hal) {
  std::vector<DisplayDeviceRecord> devices(KVHAL_MAX_DEVICES);
  LONG deviceCount = 0;
  hal->asDevices()->EnumDevices(&deviceCount, devices.data());
  if (hal->asDevice()->Open(emu::DefaultMachine::kPrimaryName) != HAL_OK) return HAL_FAIL;
  std::vector<DisplayModeRecord> modes(KVHAL_MAX_MODES);
  LONG modeCount = 0;
  hal->asModes()->EnumModes(&modeCount, modes.data());
  DWORD width, height, depth;
  hal->asModes()->GetCurrentMode(&width, &height, &depth);
  std::vector<ResolutionRecord> resolutions(KVHAL_MAX_RESOLUTIONS);
  DWORD resolutionCount = 0;
  hal->asViewport()->EnumResolutions(&resolutionCount, resolutions.data());
  hal->asViewport()->GetViewportSize(&width, &height);
  LONG first, second;
  hal->asViewport()->GetViewportOrigin(&first, &second);
  MonitorInfoRecord monitor;
  hal->asMonitor()->GetMonitorInfo(&monitor);
  DWORD rateCount = 0;
  LONG rates[KVHAL_MAX_REFRESH_RATES];
  hal->asMonitor()->EnumRefreshRates(&rateCount, rates);
  LONG stored, inEffect;
  hal->asMonitor()->GetRefreshRate(&stored, &inEffect);
  MonitorAdjustInfo info;
  hal->asMonitor()->GetMonitorAdjustA(&first, &second, &info);
  hal->asMonitor()->GetMonitorAdjustB(&first, &second, &info);
  hal->asGamma()->IsGammaSupported();
  BYTE r[KVHAL_GAMMA_ENTRIES], g[KVHAL_GAMMA_ENTRIES], b[KVHAL_GAMMA_ENTRIES];
  hal->asGamma()->GetGammaRamp(r, g, b);
  CHAR text[KVHAL_INFO_TEXT_SIZE];
  for (LONG number = 1; number <= 18; ++number) hal->asDriverInfo()->GetInfo(number, text);
  return hal->asDevice()->Close();
}

// GetMonitorInfo on the default machine: "Config Manager\Enum" (opened,
// enumerated twice: a non-monitor node, then the monitor), each node opened
// for "HardWareKey"; the hardware key for "Driver"; the class key for
// "DriverDesc" and "MaxResolution"; "\Modes" and "\Modes\1280,1024" opened
// and closed.
inline Calls getMonitorInfo() {
  return Calls{{"RegOpenKeyExA", 1}, {"RegEnumKeyA", 2}, {"RegCloseKey", 1}} + readKey(1).times(2) + readKey(1) +
         readKey(2) + readKey(0).times(2);
}


inline Calls sessionRequired() {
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


namespace detail {

inline HalResult getInfoCall(DisplayHal* hal, LONG number) {
  CHAR text[KVHAL_INFO_TEXT_SIZE];
  return hal->asDriverInfo()->GetInfo(number, text);
}

// The mode in effect of the state's device (the default machine's).
inline DWORD modeWidth(State state) { return state == State::Kind1 ? 800 : 1024; }
inline DWORD modeHeight(State state) { return state == State::Kind1 ? 600 : 768; }

}  // namespace detail

inline std::vector<Scenario> buildScenarios() {
  using detail::getInfoCall;
  std::vector<Scenario> rows;
  auto row = [&rows](std::string method, std::string arguments, State state, std::function<HalResult(DisplayHal*)> call,
                     HalResult expected, Calls required, std::string derivation) {
    rows.push_back(Scenario{std::move(method), std::move(arguments), state, std::move(call), expected,
                            std::move(required), std::move(derivation)});
  };
  const State kinds[] = {State::Kind1, State::Kind2};

  // Module ------------------------------------------------------------------
  row("multi-monitor shim", "first use in the process", State::Closed,
      [](DisplayHal*) {
        g_multiMonitorShim = MultiMonitorShim{};
        return multiMonitorAvailable() ? HAL_OK : HAL_FAIL;
      },
      HAL_OK, shimFirstUse(), "USER32 handle, 7 look-ups, 4 metrics (plausibility); once per process");
  row("DllGetClassObject + CreateInstance", "", State::Closed,
      [](DisplayHal*) {
        DisplayHal* other = createObject();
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
  row("EnumDevices", "", State::Closed,
      [](DisplayHal* hal) {
        std::vector<DisplayDeviceRecord> records(KVHAL_MAX_DEVICES);
        LONG count = 0;
        HalResult result = hal->asDevices()->EnumDevices(&count, records.data());
        return count == 2 ? result : HAL_FAIL;
      },
      HAL_OK,
      platformFlags() + Calls{{"EnumDisplayDevicesA", 3}} + openKind2Primary() + releaseCapabilityMap() +
          openKind1Secondary() + releaseCapabilityMap(),
      "PlatformFlags; EnumDisplayDevicesA for 2 devices + the failing third; Open + Close of each (rows below)");
  row("EnumDevices", "", State::FailSafe,
      [](DisplayHal* hal) {
        std::vector<DisplayDeviceRecord> records(KVHAL_MAX_DEVICES);
        LONG count = 0;
        HalResult result = hal->asDevices()->EnumDevices(&count, records.data());
        return count == 2 ? result : HAL_FAIL;
      },
      HAL_OK, platformFlags() + Calls{{"EnumDisplayDevicesA", 3}} + openFailSafe().times(2),
      "PlatformFlags; EnumDisplayDevicesA x3; two fail-safe Opens (no Close: no map held)");
  row("Reserved", "1, 2, 3", State::Kind2, [](DisplayHal* hal) { return hal->asDevices()->Reserved(1, 2, 3); },
      HAL_OK, Calls{}, "asks nothing");

  // IDisplayDevice ------------------------------------------------------------
  row("Open", "\"\\\\.\\Display1\"", State::Closed,
      [](DisplayHal* hal) { return hal->asDevice()->Open(emu::DefaultMachine::kPrimaryName); }, HAL_OK,
      openKind2Primary(),
      "PlatformFlags; own0 probe on 8889 (accepted); own0 at 20 bytes; capability map (GlobalAlloc, GlobalLock, "
      "command 2); GetInfo(18); product key created, GetRefreshRate (kind 2), 2 writes");
  row("Open", "\"\\\\.\\Display2\"", State::Closed,
      [](DisplayHal* hal) { return hal->asDevice()->Open(emu::DefaultMachine::kSecondaryName); }, HAL_OK,
      openKind1Secondary(),
      "PlatformFlags; own0 probe on 8889 (refused) and 8888; own0 at 20 bytes; capability map; GetInfo(18); "
      "not primary: nothing recorded");
  row("Open", "\"\\\\.\\Display1\" again", State::Kind2,
      [](DisplayHal* hal) { return hal->asDevice()->Open(emu::DefaultMachine::kPrimaryName); }, HAL_OK,
      releaseCapabilityMap() + openKind2Primary(), "Close first (capability map released), then Open as above");
  row("Open", "\"\\\\.\\Display1\" again", State::FailSafe,
      [](DisplayHal* hal) { return hal->asDevice()->Open(emu::DefaultMachine::kPrimaryName); }, HAL_SAFE_MODE,
      openFailSafe(), "Close first (holds nothing); PlatformFlags; product key opened, LastDisplayNode read");
  for (State state : {State::Kind1, State::Kind2})
    row("Close", "", state, [](DisplayHal* hal) { return hal->asDevice()->Close(); }, HAL_OK, releaseCapabilityMap(),
        "capability map: GlobalHandle, GlobalUnlock, GlobalFree");
  row("Close", "", State::FailSafe, [](DisplayHal* hal) { return hal->asDevice()->Close(); }, HAL_OK, Calls{},
      "no capability map held: asks nothing");

  // IDriverInfo ---------------------------------------------------------------
  const LONG infoNumbers[] = {1, 2, 3, 4, 5, 11, 12, 16, 18, 0};
  for (LONG number : infoNumbers) {
    std::string derivation = "ver0 escape";
    if (number == 2) derivation += "; system directory; version data: size, GlobalAlloc, read, 2 queries, GlobalFree";
    if (number == 3 || number == 4) derivation += "; system directory; FindFirstFileA, FindClose, FileTimeToSystemTime";
    if (number == 5) derivation += "; system directory; FindFirstFileA, FindClose";
    if (number < 2 || number > 5) derivation += " (no file fact: no system directory)";
    row("GetInfo", std::to_string(number), State::Kind2, [number](DisplayHal* hal) { return getInfoCall(hal, number); },
        HAL_OK, getInfo(number), derivation);
  }
  row("GetInfo", "18", State::Kind1, [](DisplayHal* hal) { return getInfoCall(hal, 18); }, HAL_OK, getInfo(18),
      "ver0 escape (no file fact: no system directory)");

  // IDisplayModes ---------------------------------------------------------------
  for (State state : kinds) {
    row("EnumModes", "", state,
        [](DisplayHal* hal) {
          std::vector<DisplayModeRecord> modes(KVHAL_MAX_MODES);
          LONG count = 0;
          HalResult result = hal->asModes()->EnumModes(&count, modes.data());
          return count == 36 ? result : HAL_FAIL;
        },
        HAL_OK, platformFlags() + Calls{{"EnumDisplaySettingsA", 37}},
        "PlatformFlags; EnumDisplaySettingsA for 36 modes + the failing 37th");
    DWORD width = detail::modeWidth(state), height = detail::modeHeight(state);
    row("SetMode", std::to_string(width) + ", " + std::to_string(height) + ", 16", state,
        [width, height](DisplayHal* hal) { return hal->asModes()->SetMode(width, height, 16); }, HAL_OK,
        modeChange(), "mode change: PlatformFlags, ChangeDisplaySettingsExA looked up and called");
    row("GetCurrentMode", "", state,
        [](DisplayHal* hal) {
          DWORD w, h, d;
          return hal->asModes()->GetCurrentMode(&w, &h, &d);
        },
        HAL_OK, currentMode(), "PlatformFlags; one device context, 3 GetDeviceCaps");
  }

  // IViewport -------------------------------------------------------------------
  for (State state : kinds) {
    DWORD width = detail::modeWidth(state), height = detail::modeHeight(state);
    row("EnumResolutions", "", state,
        [](DisplayHal* hal) {
          std::vector<ResolutionRecord> records(KVHAL_MAX_RESOLUTIONS);
          DWORD count = 0;
          return hal->asViewport()->EnumResolutions(&count, records.data());
        },
        HAL_OK, currentMode() + escape(2), "GetCurrentMode; res0; vwp0");
    row("SetViewportSize", std::to_string(width) + ", " + std::to_string(height) + " (the mode)", state,
        [width, height](DisplayHal* hal) { return hal->asViewport()->SetViewportSize(width, height); }, HAL_OK,
        escape() + currentMode() + key(0, 0, 1), "vpd0 11; GetCurrentMode; Default: KVDrvViewportSize deleted");
    row("SetViewportSize", "640, 480", state,
        [](DisplayHal* hal) { return hal->asViewport()->SetViewportSize(640, 480); }, HAL_OK,
        escape() + currentMode() + key(0, 1), "vpd0 11; GetCurrentMode; Default: KVDrvViewportSize written");
    row("GetViewportSize", "", state,
        [](DisplayHal* hal) {
          DWORD w, h;
          return hal->asViewport()->GetViewportSize(&w, &h);
        },
        HAL_OK, viewportSize(), "vpd0 10 (answered: no mode fallback)");
    row("SetViewportOrigin", "3, 4", state, [](DisplayHal* hal) { return hal->asViewport()->SetViewportOrigin(3, 4); },
        HAL_OK, escape(), "vpd0 9");
    row("GetViewportOrigin", "", state,
        [](DisplayHal* hal) {
          LONG a, b;
          return hal->asViewport()->GetViewportOrigin(&a, &b);
        },
        HAL_OK, escape(), "vpd0 8");
  }

  // IMonitorSettings ----------------------------------------------------------
  for (State state : kinds)
    row("GetMonitorInfo", "", state,
        [](DisplayHal* hal) {
          MonitorInfoRecord record;
          HalResult result = hal->asMonitor()->GetMonitorInfo(&record);
          return record.Valid == 1 ? result : HAL_FAIL;
        },
        HAL_OK, getMonitorInfo(),
        "Config Manager\\Enum opened, 2 nodes enumerated, each opened for HardWareKey; Enum\\<monitor> for Driver; "
        "class key for DriverDesc, MaxResolution; Modes and Modes\\1280,1024 opened");
  auto enumRates = [](DisplayHal* hal) {
    DWORD count = 0;
    LONG rates[KVHAL_MAX_REFRESH_RATES];
    HalResult result = hal->asMonitor()->EnumRefreshRates(&count, rates);
    return count == 5 ? result : HAL_FAIL;
  };
  row("EnumRefreshRates", "", State::Kind1, enumRates, HAL_OK, currentMode() + escape(),
      "GetCurrentMode; vwp0 (answered, so no crs0)");
  row("EnumRefreshRates", "", State::Kind2, enumRates, HAL_OK, currentMode() + key(1),
      "GetCurrentMode; mode key: default value read (a list, so Modes 8 is not read)");
  auto getRate = [](DisplayHal* hal) {
    LONG stored, inEffect;
    return hal->asMonitor()->GetRefreshRate(&stored, &inEffect);
  };
  row("GetRefreshRate", "", State::Kind1, getRate, HAL_OK, getRefreshRateKind1(),
      "PlatformFlags; Default: RefreshRate read; res0");
  row("GetRefreshRate", "", State::Kind2, getRate, HAL_OK, getRefreshRateKind2(),
      "PlatformFlags; GetCurrentMode (depth); GetViewportSize; mode key: RefreshRate (none), so Default: "
      "RefreshRate; res0");
  row("GetRefreshRate", "", State::FailSafe, getRate, HAL_SAFE_MODE, getRefreshRateFailSafe(),
      "PlatformFlags; display settings: RefreshRate read");
  row("SetRefreshRate", "75", State::Kind1, [](DisplayHal* hal) { return hal->asMonitor()->SetRefreshRate(75); },
      HAL_OK, setRefreshRateKind1(),
      "GetViewportSize (no depth needed); Default: KVDrv800x600 and RefreshRate written; mode change");
  row("SetRefreshRate", "75", State::Kind2, [](DisplayHal* hal) { return hal->asMonitor()->SetRefreshRate(75); },
      HAL_OK, setRefreshRateKind2(),
      "GetCurrentMode (depth); GetViewportSize; mode key: RefreshRate written; mode change");
  row("SetRefreshRate", "0", State::Kind1, [](DisplayHal* hal) { return hal->asMonitor()->SetRefreshRate(0); },
      HAL_OK, viewportSize() + key(0, 0, 1) + modeChange(),
      "GetViewportSize (no depth needed); Default: KVDrv800x600 deleted; mode change");
  row("SetRefreshRate", "0", State::Kind2, [](DisplayHal* hal) { return hal->asMonitor()->SetRefreshRate(0); },
      HAL_OK, currentMode() + viewportSize() + key(0, 1) + key(0, 0, 1) + modeChange(),
      "GetCurrentMode (depth); GetViewportSize; Default: RefreshRate written; mode key: RefreshRate deleted; "
      "mode change");
  row("SetRefreshRate", "75", State::FailSafe, [](DisplayHal* hal) { return hal->asMonitor()->SetRefreshRate(75); },
      HAL_FAIL, Calls{}, "no escape kind: nothing to store, asks nothing");
  for (State state : kinds) {
    row("SetMonitorAdjustA", "3, -2", state, [](DisplayHal* hal) { return hal->asMonitor()->SetMonitorAdjustA(3, -2); },
        HAL_OK, viewportSize() + escape(2) + key(0, 1) + escape(),
        "GetViewportSize; res0; GetMonitorAdjustB (moa0 16); geometry value written; moa0 15");
    row("SetMonitorAdjustB", "5, 6", state, [](DisplayHal* hal) { return hal->asMonitor()->SetMonitorAdjustB(5, 6); },
        HAL_OK, viewportSize() + escape(2) + key(0, 1) + escape(),
        "GetViewportSize; res0; GetMonitorAdjustA (moa0 14); geometry value written; moa0 17");
    row("GetMonitorAdjustA", "", state,
        [](DisplayHal* hal) {
          LONG a, b;
          MonitorAdjustInfo info;
          return hal->asMonitor()->GetMonitorAdjustA(&a, &b, &info);
        },
        HAL_OK, escape(), "moa0 14");
    row("GetMonitorAdjustB", "", state,
        [](DisplayHal* hal) {
          LONG a, b;
          MonitorAdjustInfo info;
          return hal->asMonitor()->GetMonitorAdjustB(&a, &b, &info);
        },
        HAL_OK, escape(), "moa0 16");
  }
  auto resetRate = [](DisplayHal* hal) { return hal->asMonitor()->ResetRefreshRate(); };
  // Normal boot: width and height come from GetViewportSize alone (the
  // depth is not used, so the mode in effect is not read first).
  row("ResetRefreshRate", "", State::Kind1, resetRate, HAL_OK,
      platformFlags() + viewportSize() + escape() + key(0, 0, 1) + setRefreshRateKind1(),
      "PlatformFlags; GetViewportSize; res0; Default: geometry value deleted; SetRefreshRate(60)");
  row("ResetRefreshRate", "", State::Kind2, resetRate, HAL_OK,
      platformFlags() + viewportSize() + escape() + key(0, 0, 1) + setRefreshRateKind2(),
      "PlatformFlags; GetViewportSize; res0; Modes 8: geometry value deleted; SetRefreshRate(75)");
  // Fail-safe boot: Default is opened once for its rate, its per-resolution
  // value and the 256 geometry values.
  row("ResetRefreshRate", "", State::FailSafe, resetRate, HAL_RESTART,
      platformFlags() + key(2) + key(0, 1, 1 + 256) + key(0, 0, 2) + key(0, 0, 256),
      "PlatformFlags; display settings: Resolution, BitsPerPixel; Default (one opening): RefreshRate \"0\", "
      "KVDrv1024x768, 256 geometry values; mode key: KVDrv1024x768 and RefreshRate; Modes 8: 256 geometry values");

  // IGammaRamp ------------------------------------------------------------------
  for (State state : kinds) {
    row("IsGammaSupported", "", state, [](DisplayHal* hal) { return hal->asGamma()->IsGammaSupported(); }, HAL_OK,
        Calls{}, "capability map only: asks nothing");
    row("SetGammaRamp", "", state,
        [](DisplayHal* hal) {
          BYTE ramp[KVHAL_GAMMA_ENTRIES];
          for (int i = 0; i < KVHAL_GAMMA_ENTRIES; ++i) ramp[i] = (BYTE)(255 - i);
          return hal->asGamma()->SetGammaRamp(ramp, ramp, ramp);
        },
        HAL_OK, escape() + key(0, 1), "gam0 13; Default: KVDrvLUT written");
    row("GetGammaRamp", "", state,
        [](DisplayHal* hal) {
          BYTE r[KVHAL_GAMMA_ENTRIES], g[KVHAL_GAMMA_ENTRIES], b[KVHAL_GAMMA_ENTRIES];
          return hal->asGamma()->GetGammaRamp(r, g, b);
        },
        HAL_OK, escape(), "gam0 12");
    row("ResetGammaRamp", "", state, [](DisplayHal* hal) { return hal->asGamma()->ResetGammaRamp(); }, HAL_OK,
        escape() + key(0, 0, 1), "gam0 13; Default: KVDrvLUT deleted");
  }

  // The utility's session -----------------------------------------------------
  row("session", "list, open the primary, read every setting, close", State::Closed, runSession, HAL_OK,
      sessionRequired(),
      "EnumDevices; Open primary; EnumModes; GetCurrentMode; EnumResolutions; GetViewportSize; GetViewportOrigin; "
      "GetMonitorInfo; EnumRefreshRates; GetRefreshRate; GetMonitorAdjustA/B; IsGammaSupported; GetGammaRamp; "
      "GetInfo 1-18; Close");
  return rows;
}

inline const std::vector<Scenario>& scenarios() {
  static const std::vector<Scenario> table = buildScenarios();
  return table;
}

}  // namespace budget
