// What kvctl reports: the rate a special choice resolved to, unknown values
// as null, the fail-safe note, the modes with their rates.
#include <nlohmann/json.hpp>

#include "run_kvctl.h"

namespace {

using kvctl_test::KvctlTest;
using kvctl_test::Result;
using nlohmann::json;

json parsed(const Result& run) {
  json j = json::parse(run.out, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << run.out << run.err;
  return j;
}

const char kFailSafeNote[] =
    "kvctl: note: Windows runs in fail-safe boot; settings come from the stored values and the display driver is "
    "not asked\n";

// "optimal" and "default" leave the choice to the system; the emulated one
// takes the lowest rate of the mode. kvctl says the rate the library then
// reports in effect.
TEST_F(KvctlTest, SpecialRateChoiceSaysTheRateItResolvedTo) {
  struct Case {
    const char* device;
    const char* rate;
    const char* out;
    json stored;
  };
  const Case cases[] = {
      {"Display1", "optimal", "Refresh rate of \\\\.\\Display1 is now optimal (60 Hz in effect).\n", "optimal"},
      {"Display1", "default", "Refresh rate of \\\\.\\Display1 is now default (60 Hz in effect).\n", "default"},
      {"Display2", "optimal", "Refresh rate of \\\\.\\Display2 is now optimal (60 Hz in effect).\n", 60},
      {"Display1", "85", "Refresh rate of \\\\.\\Display1 is now 85 Hz.\n", 85},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " " + c.rate);
    std::string dir = newMachine("default", "m" + std::to_string(&c - cases));
    Result run = kvctl(dir, {"--device", c.device, "refresh", "set", c.rate});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
    json after = parsed(kvctl(dir, {"--json", "--device", c.device, "refresh"}));
    EXPECT_EQ(after["stored"], c.stored);
    EXPECT_EQ(after["inEffect"], std::string(c.rate) == "85" ? 85 : 60);
    json set = parsed(kvctl(dir, {"--json", "--device", c.device, "refresh", "set", c.rate}));
    EXPECT_EQ(set["inEffect"], std::string(c.rate) == "85" ? 85 : 60);
  }
}

TEST_F(KvctlTest, FailSafeRateInEffectIsNullInJson) {
  std::string dir = newMachine("failsafe");
  Result run = kvctl(dir, {"--json", "refresh"});
  EXPECT_EQ(run.status, 19);
  json j = parsed(run);
  EXPECT_EQ(j["inEffect"], nullptr);
  EXPECT_EQ(j["stored"], 75);
  EXPECT_EQ(j["fromStoredSettings"], true);
}

TEST_F(KvctlTest, EveryDeviceCommandInFailSafeBootNotesItOnce) {
  const std::vector<std::vector<std::string>> cases = {{"devices"}, {"mode"}, {"modes"}};
  std::string dir = newMachine("failsafe");
  for (const auto& args : cases) {
    SCOPED_TRACE(args[0]);
    Result run = kvctl(dir, args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, kFailSafeNote);
  }
}

}  // namespace
