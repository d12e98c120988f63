// Every interface method, in each state that changes what it asks of the
// system, makes exactly the system calls its behaviour requires on the
// default emulated machine: no call more (a wasted device context, escape or
// registry access fails here) and none fewer. The table of rows and the
// derivation of each required count are in support/syscall_budget.cpp; docs/syscalls.md
// is the same table as measured.
#include <gtest/gtest.h>

#include <string>

#include "support/methods.h"
#include "support/syscall_budget.h"

namespace {

// The calls one side made more often than the other, by function.
std::string differences(const budget::Calls& required, const budget::Calls& measured) {
  std::string out;
  budget::Calls all = required + measured;
  for (const auto& call : all.byFunction()) {
    int want = required.count(call.first), got = measured.count(call.first);
    if (want == got) continue;
    out += "  " + call.first + ": required " + std::to_string(want) + ", made " + std::to_string(got) + "\n";
  }
  return out;
}

std::string traceText(const std::vector<std::string>& actions) {
  std::string out;
  for (const std::string& action : actions) out += "    " + action + "\n";
  return out;
}

TEST(SyscallBudgetTest, EveryMethodMakesExactlyTheCallsItsBehaviourRequires) {
  for (const budget::Scenario& row : budget::scenarios()) {
    SCOPED_TRACE(budget::scenarioLabel(row));
    budget::Measurement measured = budget::measure(row);
    ASSERT_TRUE(measured.prepared) << "the state could not be reached on the default machine";
    EXPECT_EQ(row.expected, measured.result);
    EXPECT_TRUE(measured.calls == row.required)
        << "derivation: " << row.derivation << "\n"
        << differences(row.required, measured.calls) << "  trace:\n"
        << traceText(measured.actions);
  }
}

// The table covers every method of the seven interfaces.
TEST(SyscallBudgetTest, TheTableCoversEveryMethod) {
  for (const support::Method& method : support::methods()) {
    bool listed = false;
    for (const budget::Scenario& row : budget::scenarios()) listed = listed || row.method == method.name;
    EXPECT_TRUE(listed) << method.name;
  }
}

}  // namespace
