// The check harness and the program's entry: runs the case named on the
// command line, or every case, and prints the summary line.
#include "wine_check.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

namespace winecheck {
namespace {

struct Case {
  const char* name;
  const char* usage;
  CaseFunction run;
};

// Filled by the registrars of every file before main; a function's static,
// so that it exists before the first of them runs.
std::vector<Case>& cases() {
  static std::vector<Case> all;
  return all;
}

void (*g_beforeCase)() = nullptr;
void (*g_afterLast)() = nullptr;

struct CaseResult {
  int checks = 0;
  int failures = 0;
  int skips = 0;
  std::string skipReason;
};

CaseResult g_result;
const char* g_dllPath = "";

bool fail(const char* file, int line, const char* what) {
  ++g_result.failures;
  printf("  %s:%d: FAILED: %s\n", file, line, what);
  return false;
}

std::string hexBytes(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
  std::string text;
  char byte[4];
  for (size_t i = from; i < bytes.size() && i < from + count; ++i) {
    snprintf(byte, sizeof byte, "%02x ", bytes[i]);
    text += byte;
  }
  return text;
}

// Runs one case with its arguments, from a fresh result.
const CaseResult& run(const Case& c, int argc, char** argv) {
  g_result = CaseResult();
  g_dllPath = argc > 0 ? argv[0] : "";
  if (g_beforeCase) g_beforeCase();
  c.run(argc, argv);
  return g_result;
}

const Case* find(const char* name) {
  for (const Case& c : cases())
    if (strcmp(c.name, name) == 0) return &c;
  return nullptr;
}

int runOne(const Case& c, int argc, char** argv) {
  const CaseResult& result = run(c, argc, argv);
  if (g_afterLast) g_afterLast();
  int passed = result.checks - result.failures;
  if (result.skips > 0)
    printf("%s: %d passed, %d failed, %d skipped\n", c.name, passed, result.failures, result.skips);
  else
    printf("%s: %d passed, %d failed\n", c.name, passed, result.failures);
  return result.failures == 0 && passed + result.skips > 0 ? 0 : 1;
}

// The program's name without its folder and ".exe", for the summary line.
std::string programName(const char* path) {
  std::string name(path);
  size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".exe") == 0) name.resize(name.size() - 4);
  return name;
}

int runAll(const char* program, int argc, char** argv) {
  std::vector<Case> ordered = cases();
  std::sort(ordered.begin(), ordered.end(),
            [](const Case& a, const Case& b) { return strcmp(a.name, b.name) < 0; });
  int passed = 0, failed = 0, skipped = 0;
  std::string skips;
  for (const Case& c : ordered) {
    printf("[ RUN  ] %s\n", c.name);
    const CaseResult& result = run(c, argc, argv);
    if (result.failures > 0) {
      ++failed;
      printf("[ FAIL ] %s (%d of %d checks failed)\n", c.name, result.failures, result.checks);
    } else if (result.skips > 0) {
      ++skipped;
      skips += std::string(skips.empty() ? "" : "; ") + c.name + ": " + result.skipReason;
      printf("[ SKIP ] %s\n", c.name);
    } else if (result.checks == 0) {
      ++failed;  // a case that checked nothing proves nothing
      printf("[ FAIL ] %s (no checks ran)\n", c.name);
    } else {
      ++passed;
      printf("[  OK  ] %s (%d checks)\n", c.name, result.checks);
    }
  }
  if (g_afterLast) g_afterLast();
  printf("%s: %d passed, %d failed, %d skipped%s%s%s\n", programName(program).c_str(), passed, failed,
         skipped, skips.empty() ? "" : " (", skips.c_str(), skips.empty() ? "" : ")");
  return failed == 0 && passed + skipped > 0 ? 0 : 1;
}

}  // namespace

CaseRegistrar::CaseRegistrar(const char* name, const char* usage, CaseFunction run) {
  cases().push_back(Case{name, usage, run});
}

CaseHooks::CaseHooks(void (*beforeCase)(), void (*afterLast)()) {
  g_beforeCase = beforeCase;
  g_afterLast = afterLast;
}

bool check(bool passed, const char* file, int line, const char* what) {
  ++g_result.checks;
  return passed || fail(file, line, what);
}

bool checkHr(HRESULT expected, HRESULT actual, const char* file, int line, const char* what) {
  ++g_result.checks;
  if (expected == actual) return true;
  fail(file, line, what);
  printf("      expected 0x%08lx, got 0x%08lx\n", (unsigned long)expected, (unsigned long)actual);
  return false;
}

bool checkU32(DWORD expected, DWORD actual, const char* file, int line, const char* what) {
  ++g_result.checks;
  if (expected == actual) return true;
  fail(file, line, what);
  printf("      expected %lu (0x%lx), got %lu (0x%lx)\n", (unsigned long)expected,
         (unsigned long)expected, (unsigned long)actual, (unsigned long)actual);
  return false;
}

bool checkNumber(long long expected, long long actual, const char* file, int line, const char* what) {
  ++g_result.checks;
  if (expected == actual) return true;
  fail(file, line, what);
  printf("      expected %lld (0x%llx), got %lld (0x%llx)\n", expected, expected, actual, actual);
  return false;
}

bool checkText(const std::string& expected, const char* actual, const char* file, int line,
               const char* what) {
  ++g_result.checks;
  if (actual != nullptr && expected == actual) return true;
  fail(file, line, what);
  printf("      expected \"%s\", got %s%s%s\n", expected.c_str(), actual ? "\"" : "",
         actual ? actual : "null", actual ? "\"" : "");
  return false;
}

bool checkBytes(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual,
                const char* file, int line, const char* what) {
  ++g_result.checks;
  if (expected == actual) return true;
  fail(file, line, what);
  size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  printf("      %u bytes expected, %u got; first difference at byte %u\n",
         (unsigned)expected.size(), (unsigned)actual.size(), (unsigned)at);
  size_t from = at < 8 ? 0 : at - 8;
  printf("      expected from %u: %s\n", (unsigned)from, hexBytes(expected, from, 24).c_str());
  printf("      got      from %u: %s\n", (unsigned)from, hexBytes(actual, from, 24).c_str());
  return false;
}

void skip(const std::string& reason, const char* file, int line) {
  ++g_result.skips;
  g_result.skipReason = reason;
  printf("  %s:%d: SKIPPED: %s\n", file, line, reason.c_str());
}

void note(const std::string& text) { printf("  - %s\n", text.c_str()); }

const char* dllPath() { return g_dllPath; }

}  // namespace winecheck

int main(int argc, char** argv) {
  using namespace winecheck;
  setvbuf(stdout, nullptr, _IONBF, 0);
  const char* name = argc > 1 ? argv[1] : "";
  if (strcmp(name, "--all") == 0) return runAll(argv[0], argc - 2, argv + 2);
  if (const Case* c = find(name)) return runOne(*c, argc - 2, argv + 2);
  printf("unknown case \"%s\"; %s --all [ARG ...] runs every case; cases:\n", name, argv[0]);
  for (const Case& c : cases()) printf("  %s %s\n", c.name, c.usage);
  return 2;
}
