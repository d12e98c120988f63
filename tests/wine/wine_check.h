// A small check harness for the programs that run under Wine against the
// built KVHal.dll. A program is a set of named cases; each run executes one
// case (the first argument names it, the rest are its arguments) and ends
// with one summary line: "<case>: N passed, M failed[, K skipped]". The exit
// status is non-zero when a check failed or the case is unknown.
//
// Checks report the file and line of the test, not of the helper.
#pragma once

#include <windows.h>

namespace winecheck {

typedef void (*CaseFunction)(int argc, char** argv);

// Adds a case to the program; used through WINE_CASE.
struct CaseRegistrar {
  CaseRegistrar(const char* name, const char* usage, CaseFunction run);
};

void check(bool passed, const char* file, int line, const char* what);
void checkHr(HRESULT expected, HRESULT actual, const char* file, int line, const char* what);
void checkU32(DWORD expected, DWORD actual, const char* file, int line, const char* what);
void checkText(const char* expected, const char* actual, const char* file, int line,
               const char* what);
void skip(const char* reason, const char* file, int line);

}  // namespace winecheck

#define CHECK(condition) ::winecheck::check((condition), __FILE__, __LINE__, #condition)
#define CHECK_HR(expected, actual) \
  ::winecheck::checkHr((expected), (actual), __FILE__, __LINE__, #actual)
#define CHECK_U32(expected, actual) \
  ::winecheck::checkU32((DWORD)(expected), (DWORD)(actual), __FILE__, __LINE__, #actual)
#define CHECK_TEXT(expected, actual) \
  ::winecheck::checkText((expected), (actual), __FILE__, __LINE__, #actual)
#define SKIP(reason) ::winecheck::skip((reason), __FILE__, __LINE__)

// Defines a case: WINE_CASE(name, "usage of its arguments") { body }.
#define WINE_CASE(name, usage)                                               \
  static void wineCase_##name(int argc, char** argv);                        \
  static ::winecheck::CaseRegistrar wineCaseRegistrar_##name(#name, usage,   \
                                                             wineCase_##name); \
  static void wineCase_##name([[maybe_unused]] int argc, [[maybe_unused]] char** argv)
