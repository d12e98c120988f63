// Refresh rates through kvctl: what is stored and in effect after a change
// the system refuses, and how the choices are reported.
#include <nlohmann/json.hpp>

#include "run_kvctl.h"

namespace {

using kvctl_test::KvctlTest;
using kvctl_test::parsed;
using kvctl_test::Result;
using nlohmann::json;

TEST_F(KvctlTest, RefusedForcedRatePutsThePreviousChoiceBack) {
  struct Case {
    const char* device;
    json stored, inEffect;  // before and after
  };
  const Case cases[] = {{"Display1", 75, 75}, {"Display2", 60, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.device);
    std::string dir = newMachine("default", c.device);
    Result run = kvctl(dir, {"--device", c.device, "refresh", "set", "100", "--force"});
    EXPECT_EQ(run.status, 11);
    EXPECT_NE(run.err.find("; the stored choice is back to " + c.stored.dump() + " Hz\n"), std::string::npos) << run.err;
    json after = parsed(kvctl(dir, {"--json", "--device", c.device, "refresh"}));
    EXPECT_EQ(after["stored"], c.stored);
    EXPECT_EQ(after["inEffect"], c.inEffect);
    // 100 as a 16-byte rate text: a kind-1 driver reports the rate in effect
    // as its stored choice, so only the registry shows what is stored.
    EXPECT_EQ(kvctl(dir, {"registry"}).out.find("hex(1):31,30,30,00"), std::string::npos) << "100 is still stored";
  }
}

}  // namespace
