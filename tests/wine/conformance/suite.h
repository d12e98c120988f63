// The conformance suite's harness: named cases run one after another in one
// process, each with its own result (passed, failed or skipped with a
// reason), and one summary line at the end:
//   "conformance: N passed, M failed, K skipped[ (case: reason; ...)]".
// A failed check prints its file and line; the notes printed before it say
// which step of the case it belongs to.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace conformance {

typedef void (*CaseFunction)();

struct CaseRegistrar {
  CaseRegistrar(const char* name, CaseFunction run);
};

void check(bool passed, const char* file, int line, const char* what);
void checkNumber(long long expected, long long actual, const char* file, int line, const char* what);
void checkText(const std::string& expected, const char* actual, const char* file, int line,
               const char* what);
void checkBytes(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual,
                const char* file, int line, const char* what);
// Marks the running case skipped; the case returns after it.
void skip(const std::string& reason, const char* file, int line);
// A line of context printed with the case's output (which step it is in).
void note(const std::string& text);

// The path of KVHal.dll as the program was given it (Windows form).
const char* dllPath();

}  // namespace conformance

#define CHECK(condition) ::conformance::check((condition), __FILE__, __LINE__, #condition)
#define CHECK_EQ(expected, actual)                                                     \
  ::conformance::checkNumber((long long)(expected), (long long)(actual), __FILE__, __LINE__, \
                             #actual)
#define CHECK_TEXT(expected, actual) \
  ::conformance::checkText((expected), (actual), __FILE__, __LINE__, #actual)
#define CHECK_BYTES(expected, actual) \
  ::conformance::checkBytes((expected), (actual), __FILE__, __LINE__, #actual)
#define SKIP(reason) ::conformance::skip((reason), __FILE__, __LINE__)

// Defines a case: CONFORMANCE_CASE(devices_list) { body }. Cases run in the
// order of their names.
#define CONFORMANCE_CASE(name)                                                       \
  static void conformanceCase_##name();                                              \
  static ::conformance::CaseRegistrar conformanceRegistrar_##name(#name,             \
                                                                  conformanceCase_##name); \
  static void conformanceCase_##name()
