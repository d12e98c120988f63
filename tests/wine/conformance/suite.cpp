// The harness and the program's entry:
//   kvhal_conformance.exe <KVHal.dll path> [case ...]
// runs every case (or the named ones) in name order and prints the summary.
#include "suite.h"

#include <objbase.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "fixture.h"

namespace conformance {
namespace {

// Collects cases while static objects are constructed, then runs them one at a time and turns
// their results into a summary and an exit code. The CaseRegistrar constructor appends to the list
// behind cases(), and main sorts a copy of that list. While a case runs, the check functions and
// skip write to the shared g_result, which main replaces before each case and reads after it.
struct Case {
  const char* name;
  CaseFunction run;
};

// The function-local static is built on first use, so registrars in other source files can add
// cases during static initialization, whatever order those files are initialized in.
std::vector<Case>& cases() {
  static std::vector<Case> all;
  return all;
}

struct CaseResult {
  int checks = 0;
  int failures = 0;
  std::string skipReason;
};

CaseResult g_result;
const char* g_dllPath = "";

void fail(const char* file, int line, const char* what) {
  ++g_result.failures;
  printf("  %s:%d: FAILED: %s\n", file, line, what);
}

// Stops at the end of the vector, so a start past the end gives an empty string. Each byte fills
// the buffer exactly: two digits, a space and the terminator.
std::string hexBytes(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
  std::string text;
  char byte[4];
  for (size_t i = from; i < bytes.size() && i < from + count; ++i) {
    snprintf(byte, sizeof byte, "%02x ", bytes[i]);
    text += byte;
  }
  return text;
}

}  // namespace

CaseRegistrar::CaseRegistrar(const char* name, CaseFunction run) {
  cases().push_back(Case{name, run});
}

void check(bool passed, const char* file, int line, const char* what) {
  ++g_result.checks;
  if (!passed) fail(file, line, what);
}

// CHECK_EQ widens both values to long long, so an int of -1 and a uint32_t of 0xFFFFFFFF
// (4294967295) compare unequal.
void checkNumber(long long expected, long long actual, const char* file, int line,
                 const char* what) {
  ++g_result.checks;
  if (expected == actual) return;
  fail(file, line, what);
  printf("      expected %lld (0x%llx), got %lld (0x%llx)\n", expected, expected, actual, actual);
}

void checkText(const std::string& expected, const char* actual, const char* file, int line,
               const char* what) {
  ++g_result.checks;
  if (actual != nullptr && expected == actual) return;
  fail(file, line, what);
  printf("      expected \"%s\", got %s%s%s\n", expected.c_str(), actual ? "\"" : "",
         actual ? actual : "null", actual ? "\"" : "");
}

void checkBytes(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual,
                const char* file, int line, const char* what) {
  ++g_result.checks;
  if (expected == actual) return;
  fail(file, line, what);
  size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  printf("      %u bytes expected, %u got; first difference at byte %u\n",
         (unsigned)expected.size(), (unsigned)actual.size(), (unsigned)at);
  // The unsigned subtraction would wrap below 8. A difference at byte 20 shows bytes 12 to 35; one
  // at byte 5 shows bytes 0 to 23.
  size_t from = at < 8 ? 0 : at - 8;
  printf("      expected from %u: %s\n", (unsigned)from, hexBytes(expected, from, 24).c_str());
  printf("      got      from %u: %s\n", (unsigned)from, hexBytes(actual, from, 24).c_str());
}

void skip(const std::string& reason, const char* file, int line) {
  g_result.skipReason = reason;
  printf("  %s:%d: SKIPPED: %s\n", file, line, reason.c_str());
}

void note(const std::string& text) { printf("  - %s\n", text.c_str()); }

const char* dllPath() { return g_dllPath; }

}  // namespace conformance

int main(int argc, char** argv) {
  using namespace conformance;
  // Unbuffered output keeps the lines already printed if a case crashes the process.
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc < 2) {
    printf("usage: %s <KVHal.dll path> [case ...]\n", argv[0]);
    return 2;
  }
  g_dllPath = argv[1];
  std::vector<Case> selected = cases();
  std::sort(selected.begin(), selected.end(),
            [](const Case& a, const Case& b) { return strcmp(a.name, b.name) < 0; });
  if (argc > 2) {
    // Named cases keep the order of the command line, and a name given twice runs twice.
    std::vector<Case> named;
    for (int i = 2; i < argc; ++i) {
      auto it = std::find_if(selected.begin(), selected.end(),
                             [&](const Case& c) { return strcmp(c.name, argv[i]) == 0; });
      if (it == selected.end()) {
        printf("unknown case \"%s\"\n", argv[i]);
        return 2;
      }
      named.push_back(*it);
    }
    selected = named;
  }

  if (FAILED(CoInitialize(nullptr))) {
    printf("conformance: CoInitialize failed\n");
    return 1;
  }
  int passed = 0, failed = 0, skipped = 0;
  std::string skips;
  for (const Case& c : selected) {
    printf("[ RUN  ] %s\n", c.name);
    g_result = CaseResult();
    beforeCase();
    c.run();
    // A failure outranks a skip, and a skip outranks the test for zero checks, so a case may skip
    // before it has checked anything.
    if (g_result.failures > 0) {
      ++failed;
      printf("[ FAIL ] %s (%d of %d checks failed)\n", c.name, g_result.failures, g_result.checks);
    } else if (!g_result.skipReason.empty()) {
      ++skipped;
      skips += std::string(skips.empty() ? "" : "; ") + c.name + ": " + g_result.skipReason;
      printf("[ SKIP ] %s\n", c.name);
    } else if (g_result.checks == 0) {
      ++failed;  // a case that checked nothing proves nothing
      printf("[ FAIL ] %s (no checks ran)\n", c.name);
    } else {
      ++passed;
      printf("[  OK  ] %s (%d checks)\n", c.name, g_result.checks);
    }
  }
  finishSuite();
  CoUninitialize();
  printf("conformance: %d passed, %d failed, %d skipped%s%s%s\n", passed, failed, skipped,
         skips.empty() ? "" : " (", skips.c_str(), skips.empty() ? "" : ")");
  return failed == 0 ? 0 : 1;
}
