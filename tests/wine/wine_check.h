// The check harness of the programs that run under Wine against the built
// KVHal.dll (the Wine test program, the conformance suite). A program is a
// set of named cases:
//
//   program CASE [ARG ...]   runs one case with its arguments and ends with
//                            "<case>: N passed, M failed[, K skipped]"
//                            (N and M count checks)
//   program --all [ARG ...]  runs every case in name order, each with the
//                            same arguments, one "[ OK ]" / "[ FAIL ]" /
//                            "[ SKIP ]" line each, and ends with
//                            "<program>: N passed, M failed, K skipped[ (case:
//                            reason; ...)]" (cases)
//
// The exit status is non-zero when a check failed, a case checked nothing or
// the case is unknown. A failed check prints the file and line of the test,
// not of the helper; the notes printed before it say which step it is in.
#pragma once

#include <windows.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace winecheck {

typedef void (*CaseFunction)(int argc, char** argv);

// Adds a case to the program; used through WINE_CASE.
struct CaseRegistrar {
  CaseRegistrar(const char* name, const char* usage, CaseFunction run);
};

// What a program runs around its cases: before each one, and once after the
// last. At most one per program.
struct CaseHooks {
  CaseHooks(void (*beforeCase)(), void (*afterLast)());
};

// Each check counts for the running case and answers whether it passed.
bool check(bool passed, const char* file, int line, const char* what);
bool checkHr(HRESULT expected, HRESULT actual, const char* file, int line, const char* what);
bool checkU32(DWORD expected, DWORD actual, const char* file, int line, const char* what);
bool checkNumber(long long expected, long long actual, const char* file, int line, const char* what);
bool checkText(const std::string& expected, const char* actual, const char* file, int line,
               const char* what);
// On a difference: both lengths, the first differing offset and both hex
// dumps from a little before it.
bool checkBytes(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual,
                const char* file, int line, const char* what);
// Marks the running case skipped with the reason; the case returns after it.
void skip(const std::string& reason, const char* file, int line);
// A line of context printed with the case's output (which step it is in).
void note(const std::string& text);

// The running case's first argument (the DLL's path, in Windows form, for
// the cases that take one); empty when it has none.
const char* dllPath();

}  // namespace winecheck

#define CHECK(condition) ::winecheck::check((condition), __FILE__, __LINE__, #condition)
#define CHECK_HR(expected, actual) \
  ::winecheck::checkHr((expected), (actual), __FILE__, __LINE__, #actual)
#define CHECK_U32(expected, actual) \
  ::winecheck::checkU32((DWORD)(expected), (DWORD)(actual), __FILE__, __LINE__, #actual)
#define CHECK_EQ(expected, actual)                                                          \
  ::winecheck::checkNumber((long long)(expected), (long long)(actual), __FILE__, __LINE__, \
                           #actual)
#define CHECK_TEXT(expected, actual) \
  ::winecheck::checkText((expected), (actual), __FILE__, __LINE__, #actual)
#define CHECK_BYTES(expected, actual) \
  ::winecheck::checkBytes((expected), (actual), __FILE__, __LINE__, #actual)
#define SKIP(reason) ::winecheck::skip((reason), __FILE__, __LINE__)

// Defines a case: WINE_CASE(name, "usage of its arguments") { body }.
#define WINE_CASE(name, usage)                                               \
  static void wineCase_##name(int argc, char** argv);                        \
  static ::winecheck::CaseRegistrar wineCaseRegistrar_##name(#name, usage,   \
                                                             wineCase_##name); \
  static void wineCase_##name([[maybe_unused]] int argc, [[maybe_unused]] char** argv)
