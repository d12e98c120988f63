// Every failure path: each interface method, in each state that matters, is
// run once cleanly to count the emulated calls it makes, and then once per
// call with exactly that call failing (the n-th call for n = 1, 2, ... up to
// the clean count). Every run must return a documented result, leave its
// outputs as the contract says, hold no registry key, device context, find
// handle or task memory afterwards, and hold no global block beyond the
// object and its capability map; Close and Release must then leave nothing.
//
// Set KVHAL_RELIABILITY_REPORT to a file name to get one line per method and
// state ("sweep <case> <state> <clean calls> <faulted runs> <contract
// violations> <runs leaving handles>"), which scripts/reliability-report.sh
// turns into its table.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "com/module.h"
#include "support/handles.h"
#include "support/machines.h"
#include "support/methods.h"

namespace {

using support::Arguments;
using support::MachineKind;

struct State {
  const char* label;
  MachineKind machine;
  bool open;
  const char* openName;
  HalResult openResult;
};

const State kStates[] = {
    {"not-open", MachineKind::Windows98, false, nullptr, HAL_OK},
    {"open-kind1", MachineKind::Windows98, true, emu::DefaultMachine::kSecondaryName, HAL_OK},
    {"open-kind2", MachineKind::Windows98, true, emu::DefaultMachine::kPrimaryName, HAL_OK},
    {"fail-safe", MachineKind::FailSafe, true, nullptr, HAL_SAFE_MODE},
    {"win95-open", MachineKind::Windows95, true, "Display", HAL_OK},
};

// One row: a method and the client's arguments for it.
struct Case {
  const char* label;
  const char* method;
  Arguments arguments;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

Arguments with(void (*set)(Arguments&)) {
  Arguments a;
  set(a);
  return a;
}

const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"EnumDevices", "EnumDevices", {}},
      {"Reserved", "Reserved", {}},
      {"OpenPrimary", "Open", {}},
      {"OpenSecondary", "Open", with([](Arguments& a) { a.openName = emu::DefaultMachine::kSecondaryName; })},
      {"OpenNull", "Open", with([](Arguments& a) { a.openName = nullptr; })},
      {"Close", "Close", {}},
      {"GetInfoFileName", "GetInfo", with([](Arguments& a) { a.infoNumber = KVHAL_INFO_FILE1_NAME; })},
      {"GetInfoFileVersion", "GetInfo", with([](Arguments& a) { a.infoNumber = KVHAL_INFO_FILE1_VERSION; })},
      {"GetInfoFileDate", "GetInfo", with([](Arguments& a) { a.infoNumber = KVHAL_INFO_FILE2_DATE; })},
      {"GetInfoFileTime", "GetInfo", with([](Arguments& a) { a.infoNumber = KVHAL_INFO_FILE2_TIME; })},
      {"GetInfoFileSize", "GetInfo", with([](Arguments& a) { a.infoNumber = KVHAL_INFO_FILE1_SIZE; })},
      {"GetInfoMemory", "GetInfo", with([](Arguments& a) { a.infoNumber = KVHAL_INFO_MEMORY_MB; })},
      {"GetInfoNode", "GetInfo", {}},
      {"EnumModes", "EnumModes", {}},
      {"SetMode", "SetMode", {}},
      {"GetCurrentMode", "GetCurrentMode", {}},
      {"EnumResolutions", "EnumResolutions", {}},
      {"SetViewportSizeOther", "SetViewportSize", {}},
      {"SetViewportSizeOfMode", "SetViewportSize", with([](Arguments& a) { a.width = 1024, a.height = 768; })},
      {"GetViewportSize", "GetViewportSize", {}},
      {"SetViewportOrigin", "SetViewportOrigin", {}},
      {"GetViewportOrigin", "GetViewportOrigin", {}},
      {"GetMonitorInfo", "GetMonitorInfo", {}},
      {"EnumRefreshRates", "EnumRefreshRates", {}},
      {"GetRefreshRate", "GetRefreshRate", {}},
      {"SetRefreshRate75", "SetRefreshRate", {}},
      {"SetRefreshRate0", "SetRefreshRate", with([](Arguments& a) { a.rate = 0; })},
      {"SetRefreshRateOptimal", "SetRefreshRate", with([](Arguments& a) { a.rate = -1; })},
      {"SetMonitorAdjustA", "SetMonitorAdjustA", {}},
      {"GetMonitorAdjustA", "GetMonitorAdjustA", {}},
      {"SetMonitorAdjustB", "SetMonitorAdjustB", {}},
      {"GetMonitorAdjustB", "GetMonitorAdjustB", {}},
      {"ResetRefreshRate", "ResetRefreshRate", {}},
      {"IsGammaSupported", "IsGammaSupported", {}},
      {"SetGammaRamp", "SetGammaRamp", {}},
      {"GetGammaRamp", "GetGammaRamp", {}},
      {"ResetGammaRamp", "ResetGammaRamp", {}},
  };
  return table;
}

struct RunResult {
  int calls = 0;                        // emulated calls the method made
  std::vector<std::string> functions;   // which function each call was
  std::vector<std::string> faults;      // what the run broke (empty: sound)
};

// Besides each function's usual failure, a value query may also answer
// that the value is longer than the buffer: that answer has a path of its own.
std::vector<std::optional<LONG>> alsoFailingWith(const std::string& function) {
  if (function == "RegQueryValueExA") return {(LONG)ERROR_MORE_DATA};
  return {};
}

// Builds the state on a fresh machine, makes the method's n-th call fail
// (none for 0; with `code` instead of the usual failure when given), calls
// it, and checks it, then Close and Release.
RunResult runOnce(const State& state, const Case& c, int failAt, std::optional<LONG> code = std::nullopt) {
  RunResult run;
  auto fault = [&](const std::string& what) { run.faults.push_back(what); };
  support::resetProcessState();
  support::machineBuilder(state.machine).install();
  if (DllCanUnloadNow() != S_OK) fault("an earlier run left an object or a lock behind");
  DisplayHal* hal = support::createObject();
  if (hal == nullptr) {
    fault("no object");
    return run;
  }
  if (state.open && hal->asDevice()->Open(state.openName) != state.openResult) fault("the state's Open failed");
  emu::machine().clearTrace();
  if (failAt > 0) emu::machine().failNthCall(failAt, code);

  std::string broken = support::callAndJudge(hal, support::method(c.method), c.arguments);
  if (!broken.empty()) fault(broken);

  const auto& trace = emu::machine().trace();
  run.calls = (int)trace.size();
  for (const auto& entry : trace) run.functions.push_back(entry.function);
  std::string faulted;
  if (failAt > 0) {
    if (failAt > run.calls || !trace[failAt - 1].faulted) fault("the injected failure did not land");
    else faulted = trace[failAt - 1].function;
  }
  emu::machine().clearFaults();
  support::LeakAllowance allowance = support::allowanceForFaulted(faulted);
  std::string held = support::unexpectedHandles(1, support::heldMaps(hal), allowance);
  if (!held.empty()) fault("after the call: " + held);

  hal->asDevice()->Close();
  held = support::unexpectedHandles(1, 0, allowance);
  if (!held.empty()) fault("after Close: " + held);
  if (hal->asDevices()->Release() != 0) fault("Release did not destroy the object");
  if (g_liveObjectCount != 0 || DllCanUnloadNow() != S_OK) fault("the live-object count is not back to zero");
  held = support::unexpectedHandles(0, 0, allowance);
  if (!held.empty()) fault("after Release: " + held);

  if (failAt > 0 && !run.faults.empty())
    run.faults.back() += "\n  (failed call " + std::to_string(failAt) + ": " + trace[failAt - 1].action() + ")";
  return run;
}

void appendReportLine(const std::string& line) {
  const char* path = getenv("KVHAL_RELIABILITY_REPORT");
  if (path == nullptr || *path == 0) return;
  FILE* file = fopen(path, "a");
  if (file == nullptr) return;
  fprintf(file, "%s\n", line.c_str());
  fclose(file);
}

class FaultInjection : public ::testing::TestWithParam<Case> {};

TEST_P(FaultInjection, EveryCallFailingInTurnKeepsTheContract) {
  const Case& c = GetParam();
  for (const State& state : kStates) {
    SCOPED_TRACE(std::string(c.label) + " in state " + state.label);
    int violations = 0, leaks = 0, reported = 0;
    auto tally = [&](const RunResult& run, int n) {
      for (const auto& what : run.faults) {
        (what.find("open handles") != std::string::npos ? leaks : violations)++;
        if (reported++ < 5) ADD_FAILURE() << (n == 0 ? std::string("clean run") : "call " + std::to_string(n) + " failing") << ": " << what;
      }
    };
    RunResult clean = runOnce(state, c, 0);
    tally(clean, 0);
    int runs = 0;
    for (int n = 1; n <= clean.calls; ++n) {
      tally(runOnce(state, c, n), n);
      ++runs;
      for (std::optional<LONG> code : alsoFailingWith(clean.functions[n - 1])) {
        tally(runOnce(state, c, n, code), n);
        ++runs;
      }
    }
    appendReportLine("sweep " + std::string(c.label) + " " + state.label + " " + std::to_string(clean.calls) + " " +
                     std::to_string(runs) + " " + std::to_string(violations) + " " + std::to_string(leaks));
  }
}

INSTANTIATE_TEST_SUITE_P(Methods, FaultInjection, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.label); });

// Null output pointers from a client are refused without a write.
TEST(FaultInjection, NullOutputsAreRefused) {
  for (const State& state : kStates) {
    for (const support::Method& m : support::methods()) {
      if (!m.writesOutputs()) continue;
      SCOPED_TRACE(std::string(m.name) + " in state " + state.label);
      support::resetProcessState();
      support::machineBuilder(state.machine).install();
      DisplayHal* hal = support::createObject();
      ASSERT_NE(hal, nullptr);
      if (state.open) {
        ASSERT_EQ(hal->asDevice()->Open(state.openName), state.openResult);
      }
      Arguments a;
      a.nullOutputs = true;
      EXPECT_EQ(support::callAndJudge(hal, m, a), "");
      EXPECT_EQ(support::unexpectedHandles(1, support::heldMaps(hal)), "");
      hal->asDevices()->Release();
      EXPECT_EQ(support::unexpectedHandles(0, 0), "");
    }
  }
}

// The module's entry points, each emulated call failing in turn: a
// documented HRESULT, and nothing left behind once the objects are released.
struct EntryPoint {
  const char* label;
  std::vector<HRESULT> results;
  HRESULT (*call)();
};

// An answer that disagrees with its output pointer.
const HRESULT kInconsistent = (HRESULT)0x8000FFFF;

HRESULT getClassObject() {
  void* factory = nullptr;
  HRESULT result = DllGetClassObject(CLSID_DisplayHal, IID_IClassFactory, &factory);
  if ((result == S_OK) != (factory != nullptr)) return kInconsistent;
  if (factory) static_cast<IClassFactory*>(factory)->Release();
  return result;
}

HRESULT createInstance() {
  void* factory = nullptr;
  if (DllGetClassObject(CLSID_DisplayHal, IID_IClassFactory, &factory) != S_OK) return S_OK;  // not this call's fault
  void* object = nullptr;
  HRESULT result = static_cast<IClassFactory*>(factory)->CreateInstance(nullptr, IID_IGammaRamp, &object);
  static_cast<IClassFactory*>(factory)->Release();
  if ((result == S_OK) != (object != nullptr)) return kInconsistent;
  if (object) static_cast<IUnknown*>(object)->Release();
  return result;
}

HRESULT registerServer() { return DllRegisterServer(); }
HRESULT unregisterServer() { return DllUnregisterServer(); }

const EntryPoint kEntryPoints[] = {
    {"DllGetClassObject", {S_OK, E_OUTOFMEMORY}, getClassObject},
    {"CreateInstance", {S_OK, E_OUTOFMEMORY}, createInstance},
    {"DllRegisterServer", {S_OK, SELFREG_E_CLASS}, registerServer},
    {"DllUnregisterServer", {S_OK, SELFREG_E_CLASS}, unregisterServer},
};

TEST(FaultInjection, EntryPointsKeepTheirContract) {
  for (const EntryPoint& entry : kEntryPoints) {
    SCOPED_TRACE(entry.label);
    int calls = -1, runs = 0, violations = 0, leaks = 0;
    for (int n = 0; n == 0 || n <= calls; ++n) {
      support::resetProcessState();
      support::machineBuilder(MachineKind::Windows98).install();
      DllRegisterServer();  // unregistration has something to remove
      emu::machine().clearTrace();
      if (n > 0) emu::machine().failNthCall(n);
      HRESULT result = entry.call();
      const auto& trace = emu::machine().trace();
      if (n == 0) calls = (int)trace.size();
      std::string faulted = n > 0 && n <= (int)trace.size() ? trace[n - 1].function : "";
      std::string failing = n > 0 ? "call " + std::to_string(n) + " failing (" + trace[n - 1].action() + ")" : "clean run";
      emu::machine().clearFaults();
      if (std::find(entry.results.begin(), entry.results.end(), result) == entry.results.end()) {
        ++violations;
        ADD_FAILURE() << failing << ": returned 0x" << std::hex << (unsigned long)result;
      }
      std::string held = support::unexpectedHandles(0, 0, support::allowanceForFaulted(faulted));
      if (!held.empty() || DllCanUnloadNow() != S_OK) {
        ++leaks;
        ADD_FAILURE() << failing << ": " << held;
      }
      if (n > 0) ++runs;
    }
    appendReportLine(std::string("sweep ") + entry.label + " entry-point " + std::to_string(calls) + " " +
                     std::to_string(runs) + " " + std::to_string(violations) + " " + std::to_string(leaks));
  }
}

}  // namespace
