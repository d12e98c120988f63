// The end-to-end session (the scenario of tests/support/end_to_end.h, which
// tests/contract/end_to_end_test.cpp runs on the host) on the real DLL: the
// object made through Wine's COM runtime from the registered class, the
// checks counted by the Wine tests' harness.
#include <string>
#include <vector>

#include "fixture.h"
#include "client_support/end_to_end.h"
#include "client_support/expectations.h"
#include "wine_check.h"

namespace conformance {
namespace {

// Each check of the scenario to the harness, reported at the scenario's
// line; a step is a note.
class HarnessExpectations : public support::Expectations {
 public:
  void step(const std::string& name) override { note(name); }

  bool check(bool passed, const std::string& what, const char* file, int line) override {
    return winecheck::check(passed, file, line, what.c_str());
  }
  bool number(long long expected, long long actual, const std::string& what, const char* file, int line) override {
    return winecheck::checkNumber(expected, actual, file, line, what.c_str());
  }
  bool text(const std::string& expected, const std::string& actual, const std::string& what, const char* file,
            int line) override {
    return winecheck::checkText(expected, actual.c_str(), file, line, what.c_str());
  }
  bool bytes(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual, const std::string& what,
             const char* file, int line) override {
    return winecheck::checkBytes(expected, actual, file, line, what.c_str());
  }
};

}  // namespace

WINE_CASE(end_to_end_utility_session, "<dll path>") {
  Session session;
  if (!createObject(session)) return;
  HarnessExpectations expect;
  support::runUtilitySession(session, dllCanUnloadNow, expect);
}

}  // namespace conformance
