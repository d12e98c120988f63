// kvhal_bench: Google Benchmark over every row of the system-call budget
// (every interface method in each state that matters, and the utility's
// whole session) on the default emulated machine. Beside the time per call
// it reports the emulated system calls of each kind per call, counted from
// the trace during the timed loop.
//
// The time is the host build's: library and emulated system together, the
// emulation (which records every call with its arguments) costing far more
// than the library. The library's own work is measured in instructions by
// scripts/callgrind-report.sh.
//
//   kvhal_bench [--benchmark_filter=Open] [--benchmark_format=json]
#include <benchmark/benchmark.h>

#include <string>

#include "emu/machine.h"
#include "support/syscall_budget.h"

namespace {

// The trace grows with every call: it is counted and cleared, outside the
// timing, every this many calls.
const int kCallsPerTraceClear = 64;

// Short counter names for the kinds, in budget::kKinds order.
const char* const kCounterNames[budget::kKindCount] = {"CreateDC", "DeleteDC", "Escape",  "RegOpen",
                                                       "RegQuery", "RegWrite", "RegDel",  "RegEnum",
                                                       "RegClose", "ModeChg",  "Other"};

void addTrace(budget::KindCounts& totals) {
  budget::KindCounts counts = budget::countsByKind(budget::tracedCalls());
  for (int i = 0; i < budget::kKindCount; ++i) totals[i] += counts[i];
  emu::machine().clearTrace();
}

void releaseMadeObjects() {
  for (IUnknown* object : budget::releaseAfterCounting()) object->Release();
  budget::releaseAfterCounting().clear();
}

// Rows whose call changes the object's state so that the next call would do
// something else: the state is restored after every call, outside the
// timing and the counts.
bool restoresAfterEachCall(const budget::Scenario& row) {
  return (row.method == "Open" && row.state == budget::State::Closed) || row.method == "Close" ||
         row.method == "DllGetClassObject + CreateInstance";
}

void restoreState(const budget::Scenario& row, DisplayHal* hal) {
  releaseMadeObjects();
  if (row.method == "Open") hal->Close();
  if (row.method == "Close") budget::enterState(hal, row.state);
}

void runRow(benchmark::State& state, const budget::Scenario* row) {
  DisplayHal* hal = budget::prepare(*row);
  if (hal == nullptr) {
    state.SkipWithError("state not reached");
    return;
  }
  const bool restores = restoresAfterEachCall(*row);
  budget::KindCounts totals{};
  int sinceClear = 0;
  HalResult result = row->expected;
  for (auto _ : state) {
    result = row->call(hal);
    benchmark::DoNotOptimize(result);
    if (restores || ++sinceClear == kCallsPerTraceClear) {
      state.PauseTiming();
      addTrace(totals);
      if (restores) {
        restoreState(*row, hal);
        emu::machine().clearTrace();
      }
      sinceClear = 0;
      state.ResumeTiming();
    }
  }
  addTrace(totals);
  hal->Release();
  if (result != row->expected) state.SkipWithError("unexpected result");
  for (int i = 0; i < budget::kKindCount; ++i)
    state.counters[kCounterNames[i]] = benchmark::Counter(totals[i], benchmark::Counter::kAvgIterations);
}

std::string benchmarkName(const budget::Scenario& row) {
  std::string name = row.method;
  if (!row.arguments.empty()) name += "(" + row.arguments + ")";
  return name + "/" + budget::stateLabel(row.state);
}

const bool kRegistered = [] {
  for (const budget::Scenario& row : budget::scenarios()) {
    if (row.releasesObject) continue;  // cannot repeat on one object
    benchmark::RegisterBenchmark(benchmarkName(row).c_str(), runRow, &row);
  }
  return true;
}();

}  // namespace

BENCHMARK_MAIN();
