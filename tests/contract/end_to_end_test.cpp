// A display-settings utility's whole session on the default emulated machine
// (the scenario of tests/support/end_to_end.h), on the library linked in:
// the object from the class factory, the checks reported to GoogleTest.

#include <stdio.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/machine.h"
#include "kvhal.h"
#include "client_support/end_to_end.h"
#include "client_support/expectations.h"
#include "client_support/session.h"

namespace {

// Each failed check of the scenario as a failure at the scenario's line,
// with the step it belongs to.
class GoogleTestExpectations : public support::Expectations {
 public:
  void step(const std::string& name) override { step_ = name; }

  // ADD_FAILURE_AT records the failure without leaving the function, so the scenario goes on and
  // decides from the returned value whether to stop.
  bool check(bool passed, const std::string& what, const char* file, int line) override {
    if (!passed) ADD_FAILURE_AT(file, line) << "[" << step_ << "] " << what << " is false";
    return passed;
  }
  bool number(long long expected, long long actual, const std::string& what, const char* file, int line) override {
    return report(expected == actual, what, std::to_string(expected), std::to_string(actual), file, line);
  }
  bool text(const std::string& expected, const std::string& actual, const std::string& what, const char* file,
            int line) override {
    // The quotes make an empty text or a trailing space visible in the report.
    return report(expected == actual, what, "\"" + expected + "\"", "\"" + actual + "\"", file, line);
  }
  bool bytes(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual, const std::string& what,
             const char* file, int line) override {
    if (expected == actual) return true;
    // When one sequence is the beginning of the other, `at` stops at the shorter length.
    size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    // Starts the dump up to 8 bytes before the difference: 20 gives 12, and 5 gives 0, since the
    // unsigned subtraction would wrap.
    size_t from = at < 8 ? 0 : at - 8;
    ADD_FAILURE_AT(file, line) << "[" << step_ << "] " << what << "\n  " << expected.size() << " bytes expected, "
                               << actual.size() << " got; first difference at byte " << at
                               << "\n  expected from " << from << ": " << hex(expected, from)
                               << "\n  actual from   " << from << ": " << hex(actual, from);
    return false;
  }

 private:
  // Prints values already turned into text, so number and text share one message form.
  bool report(bool passed, const std::string& what, const std::string& expected, const std::string& actual,
              const char* file, int line) {
    if (!passed)
      ADD_FAILURE_AT(file, line) << "[" << step_ << "] " << what << "\n  expected: " << expected
                                 << "\n  actual:   " << actual;
    return passed;
  }

  // 24 bytes from `from`, in hex.
  static std::string hex(const std::vector<uint8_t>& bytes, size_t from) {
    std::string text;
    // Room for two digits, the space and the terminating zero.
    char byte[4];
    // A `from` at or past the end gives an empty text, as for the shorter of two sequences.
    for (size_t i = from; i < bytes.size() && i < from + 24; ++i) {
      snprintf(byte, sizeof byte, "%02x ", bytes[i]);
      text += byte;
    }
    return text;
  }

  // Labels checks made before the first step, such as the scenario's opening DllCanUnloadNow
  // check.
  std::string step_ = "start";
};

class EndToEndTest : public ::testing::Test {
 protected:
  // The machine must be in place before the test body creates the object, whose calls it answers.
  void SetUp() override { emu::defaultMachine().install(); }

  // As a fixture member it is destroyed after the test body, which releases the interfaces even
  // when the scenario stopped early.
  support::Session session;
};

TEST_F(EndToEndTest, UtilitySessionOnTheDefaultMachine) {
  // Must be fatal: the scenario uses the session's interface pointers without testing them for
  // null.
  ASSERT_TRUE(session.create()) << "class object, CreateInstance or QueryInterface";
  GoogleTestExpectations expect;
  support::runUtilitySession(session, DllCanUnloadNow, expect);
}

}  // namespace
