// The check harness and the program's entry: runs the case named on the
// command line and prints its summary line.
#include "wine_check.h"

#include <stdio.h>
#include <string.h>

namespace winecheck {
namespace {

struct Case {
  const char* name;
  const char* usage;
  CaseFunction run;
};

const int kMaxCases = 64;
Case g_cases[kMaxCases];
int g_caseCount = 0;
int g_passed = 0;
int g_failed = 0;
int g_skipped = 0;

void fail(const char* file, int line, const char* what) {
  ++g_failed;
  printf("%s:%d: FAILED: %s\n", file, line, what);
}

}  // namespace

CaseRegistrar::CaseRegistrar(const char* name, const char* usage, CaseFunction run) {
  if (g_caseCount < kMaxCases) g_cases[g_caseCount++] = Case{name, usage, run};
}

void check(bool passed, const char* file, int line, const char* what) {
  if (passed)
    ++g_passed;
  else
    fail(file, line, what);
}

void checkHr(HRESULT expected, HRESULT actual, const char* file, int line, const char* what) {
  if (expected == actual) {
    ++g_passed;
    return;
  }
  fail(file, line, what);
  printf("    expected 0x%08lx, got 0x%08lx\n", (unsigned long)expected, (unsigned long)actual);
}

void checkU32(DWORD expected, DWORD actual, const char* file, int line, const char* what) {
  if (expected == actual) {
    ++g_passed;
    return;
  }
  fail(file, line, what);
  printf("    expected %lu (0x%lx), got %lu (0x%lx)\n", (unsigned long)expected,
         (unsigned long)expected, (unsigned long)actual, (unsigned long)actual);
}

void checkText(const char* expected, const char* actual, const char* file, int line,
               const char* what) {
  if (actual != nullptr && strcmp(expected, actual) == 0) {
    ++g_passed;
    return;
  }
  fail(file, line, what);
  printf("    expected \"%s\", got %s%s%s\n", expected, actual ? "\"" : "",
         actual ? actual : "null", actual ? "\"" : "");
}

void skip(const char* reason, const char* file, int line) {
  ++g_skipped;
  printf("%s:%d: SKIPPED: %s\n", file, line, reason);
}

}  // namespace winecheck

int main(int argc, char** argv) {
  using namespace winecheck;
  setvbuf(stdout, nullptr, _IONBF, 0);
  const char* name = argc > 1 ? argv[1] : "";
  for (int i = 0; i < g_caseCount; ++i) {
    if (strcmp(g_cases[i].name, name) != 0) continue;
    g_cases[i].run(argc - 2, argv + 2);
    if (g_skipped > 0)
      printf("%s: %d passed, %d failed, %d skipped\n", name, g_passed, g_failed, g_skipped);
    else
      printf("%s: %d passed, %d failed\n", name, g_passed, g_failed);
    return g_failed == 0 && g_passed + g_skipped > 0 ? 0 : 1;
  }
  printf("unknown case \"%s\"; cases:\n", name);
  for (int i = 0; i < g_caseCount; ++i) printf("  %s %s\n", g_cases[i].name, g_cases[i].usage);
  return 2;
}
