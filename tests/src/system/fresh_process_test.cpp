// Each host test stands for a fresh process loading the library: the
// multi-monitor shim, which the library initialises once per process, is
// forgotten before every test, so a test on one emulated machine does not
// inherit what an earlier test's machine offered.
#include <gtest/gtest.h>

#include "system/multi_monitor_shim.h"

namespace {

class FreshProcessState : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { g_multiMonitorShim = MultiMonitorShim{}; }
};

const bool kRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshProcessState);
  return true;
}();

}  // namespace
