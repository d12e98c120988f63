// kvhal_callgrind_driver: runs one call repeatedly, each time on a freshly
// prepared machine, so that valgrind's callgrind counts the instructions of
// the call alone: only measuredCall() is collected
// (--toggle-collect=measuredCall); preparing the machine is not.
//
//   kvhal_callgrind_driver list                    index and label of every budget row
//   kvhal_callgrind_driver <index> [reps]          one row of budget::scenarios()
//   kvhal_callgrind_driver scale <what> <n> [reps] a list method over an input of n entries:
//       resolutions  EnumResolutions, "vwp0" table of n distinct resolutions (descending)
//       rates        EnumRefreshRates (kind 1), n matching records (descending rates)
//       modes        EnumModes, n system modes
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <string>

#include "emu/machine.h"
#include "emu/reference_driver.h"
#include "support/syscall_budget.h"

// Not a tail call: callgrind must see the call return here to stop collecting.
extern "C" __attribute__((noinline)) HalResult measuredCall(const budget::Scenario* s, DisplayHal* hal) {
  volatile HalResult result = s->call(hal);
  return result;
}

namespace {

std::shared_ptr<emu::ReferenceDriver> driverOf(const char* name) {
  return std::static_pointer_cast<emu::ReferenceDriver>(emu::machine().display(name)->driver);
}

// A budget-like row over an input of n entries, on the state's device.
budget::Scenario scalingRow(const std::string& what, int n) {
  budget::Scenario s;
  s.method = what;
  s.expected = HAL_OK;
  if (what == "resolutions") {
    s.state = budget::State::Kind2;
    s.call = [](DisplayHal* hal) {
      DWORD count = 0;
      ResolutionRecord records[KVHAL_MAX_RESOLUTIONS];
      return hal->asViewport()->EnumResolutions(&count, records);
    };
  } else if (what == "rates") {
    s.state = budget::State::Kind1;
    s.call = [](DisplayHal* hal) {
      DWORD count = 0;
      LONG rates[KVHAL_MAX_REFRESH_RATES];
      return hal->asMonitor()->EnumRefreshRates(&count, rates);
    };
  } else {
    s.state = budget::State::Kind2;
    s.call = [](DisplayHal* hal) {
      static DisplayModeRecord modes[KVHAL_MAX_MODES];
      LONG count = 0;
      return hal->asModes()->EnumModes(&count, modes);
    };
  }
  (void)n;
  return s;
}

// Replaces the prepared machine's input with n entries.
void setInput(const std::string& what, int n) {
  if (what == "resolutions") {
    auto driver = driverOf(emu::DefaultMachine::kPrimaryName);
    driver->modeTable.records.clear();
    for (int i = n; i > 0; --i)
      driver->modeTable.records.push_back({(uint32_t)(320 + 4 * i), (uint32_t)(200 + 2 * i), 16, 60});
  } else if (what == "rates") {
    auto driver = driverOf(emu::DefaultMachine::kSecondaryName);
    driver->modeTable.records.clear();
    for (int i = n; i > 0; --i) driver->modeTable.records.push_back({800, 600, 16, (uint8_t)(40 + i)});
  } else {
    emu::DisplayDevice* display = emu::machine().display(emu::DefaultMachine::kPrimaryName);
    display->modes.clear();
    for (int i = 0; i < n; ++i) display->modes.push_back({(uint32_t)(640 + i), 480, 16, 60});
  }
  emu::machine().clearTrace();
}

int run(const budget::Scenario& s, int repetitions, const std::string& scaleWhat, int scaleN) {
  for (int i = 0; i < repetitions; ++i) {
    DisplayHal* hal = budget::prepare(s);
    if (hal == nullptr) return 1;
    if (!scaleWhat.empty()) setInput(scaleWhat, scaleN);
    HalResult result = measuredCall(&s, hal);
    for (IUnknown* object : budget::releaseAfterCounting()) object->Release();
    budget::releaseAfterCounting().clear();
    if (!s.releasesObject) hal->Release();
    if (result != s.expected) {
      fprintf(stderr, "%s: result %ld, expected %ld\n", budget::scenarioLabel(s).c_str(), (long)result,
              (long)s.expected);
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto& rows = budget::scenarios();
  if (argc >= 2 && strcmp(argv[1], "list") == 0) {
    for (size_t i = 0; i < rows.size(); ++i) printf("%zu\t%s\n", i, budget::scenarioLabel(rows[i]).c_str());
    return 0;
  }
  if (argc >= 4 && strcmp(argv[1], "scale") == 0) {
    std::string what = argv[2];
    int n = atoi(argv[3]);
    int repetitions = argc >= 5 ? atoi(argv[4]) : 10;
    return run(scalingRow(what, n), repetitions, what, n);
  }
  if (argc < 2) {
    fprintf(stderr, "usage: %s list | <index> [repetitions] | scale resolutions|rates|modes <n> [repetitions]\n",
            argv[0]);
    return 2;
  }
  size_t index = strtoul(argv[1], nullptr, 10);
  int repetitions = argc >= 3 ? atoi(argv[2]) : 10;
  if (index >= rows.size()) return 2;
  return run(rows[index], repetitions, "", 0);
}
