// kvhal_callgrind_driver: runs one row of the system-call budget (by its
// index in budget::scenarios()) `repetitions` times, each on a freshly
// prepared machine, so that valgrind's callgrind can count the instructions
// of the call alone: only measuredCall() is collected
// (--toggle-collect=measuredCall), preparation is not.
//   kvhal_callgrind_driver list            index and label of every row
//   kvhal_callgrind_driver <index> [reps]
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "syscall_budget.h"

extern "C" __attribute__((noinline)) HalResult measuredCall(const budget::Scenario* s, DisplayHal* hal) {
  return s->call(hal);
}

int main(int argc, char** argv) {
  const auto& rows = budget::scenarios();
  if (argc >= 2 && strcmp(argv[1], "list") == 0) {
    for (size_t i = 0; i < rows.size(); ++i) printf("%zu\t%s\n", i, budget::scenarioLabel(rows[i]).c_str());
    return 0;
  }
  if (argc < 2) {
    fprintf(stderr, "usage: %s list | <index> [repetitions]\n", argv[0]);
    return 2;
  }
  size_t index = strtoul(argv[1], nullptr, 10);
  int repetitions = argc >= 3 ? atoi(argv[2]) : 10;
  if (index >= rows.size()) return 2;
  const budget::Scenario& s = rows[index];
  for (int i = 0; i < repetitions; ++i) {
    DisplayHal* hal = budget::prepare(s);
    if (hal == nullptr) return 1;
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
