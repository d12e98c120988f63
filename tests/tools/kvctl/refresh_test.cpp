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

// After ordinary commands the stored choice and the rate in effect agree,
// or kvctl says which mode the choice it shows belongs to.
TEST_F(KvctlTest, StoredChoiceAgreesWithTheRateInEffectOrSaysWhichModeItBelongsTo) {
  struct Case {
    const char* label;
    std::vector<std::vector<std::string>> commands;
    std::string stored, inEffect;  // the two lines of `refresh`
  };
  const Case cases[] = {
      {"a mode change takes the new mode's choice",
       {{"refresh", "set", "85"}, {"mode", "set", "800x600x16"}},
       "Stored choice  75 Hz\n", "In effect      75 Hz\n"},
      {"back to a mode with a choice of its own",
       {{"refresh", "set", "85"}, {"mode", "set", "800x600x16"}, {"mode", "set", "1024x768x16"}},
       "Stored choice  85 Hz\n", "In effect      85 Hz\n"},
      {"a viewport larger than the mode",
       {{"mode", "set", "800x600x32", "--rate", "85"}, {"viewport", "set", "1024x768", "--force"}},
       "Stored choice  75 Hz (kept for 1024x768x32, the viewport size)\n", "In effect      85 Hz\n"},
      {"default on a kind-1 driver",
       {{"--device", "2", "refresh", "set", "default"}, {"--device", "2", "refresh"}},
       "Stored choice  default (60 Hz)\n", "In effect      60 Hz\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string dir = newMachine("default", "m" + std::to_string(&c - cases));
    Result shown;
    for (const std::vector<std::string>& args : c.commands) {
      shown = kvctl(dir, args);
      ASSERT_EQ(shown.status, 0) << args[0] << ": " << shown.err;
    }
    if (c.commands.back()[0] != "--device") shown = kvctl(dir, {"refresh"});
    EXPECT_NE(shown.out.find(c.stored + c.inEffect), std::string::npos) << shown.out;
  }
}

// The rate list of Display1's mode in effect (1024x768x16) in a machine
// folder's registry.reg (a REGEDIT4 file, CR LF lines).
void setModeRateList(const std::string& dir, const std::string& list) {
  const std::string key = "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Class\\Display\\0000\\Modes\\16\\1024,768]\r\n";
  std::string registry = kvctl_test::readFile(dir + "/registry.reg");
  size_t at = registry.find(key + "@=\"60,75,85\"\r\n");
  ASSERT_NE(at, std::string::npos);
  registry.replace(at + key.size(), std::string("@=\"60,75,85\"").size(), "@=\"" + list + "\"");
  kvctl_test::writeFile(dir + "/registry.reg", registry);
}

// An empty item of a stored list ("60,,85") is no rate; the stored choice is
// offered with the listed rates, each once, slowest first.
TEST_F(KvctlTest, OffersTheListedRatesAndTheStoredChoice) {
  std::string dir = newMachine();
  setModeRateList(dir, "60,,85");
  json before = parsed(kvctl(dir, {"--json", "refresh"}));
  EXPECT_EQ(before["offered"], json({60, 75, 85}));
  EXPECT_EQ(before["stored"], 75);
  ASSERT_EQ(kvctl(dir, {"refresh", "set", "85"}).status, 0);
  Result shown = kvctl(dir, {"refresh"});
  EXPECT_NE(shown.out.find("Offered        60, 85 Hz (and default, optimal)\n"), std::string::npos) << shown.out;
  Result refused = kvctl(dir, {"refresh", "set", "75"});
  EXPECT_EQ(refused.status, 5);
  EXPECT_NE(refused.err.find("(offered: 60, 85)"), std::string::npos) << refused.err;
}

// A stored rate beyond any 32-bit number is shown as stored, not as the
// library's conversion wraps it.
TEST_F(KvctlTest, AStoredRateOutOfRangeIsNamedNotWrapped) {
  std::string dir = newMachine();
  const std::string key = "[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Class\\Display\\0000\\Default]\r\n";
  std::string registry = kvctl_test::readFile(dir + "/registry.reg");
  size_t at = registry.find(key + "\"RefreshRate\"=\"75\"");
  ASSERT_NE(at, std::string::npos);
  registry.replace(at + key.size(), std::string("\"RefreshRate\"=\"75\"").size(),
                   "\"RefreshRate\"=\"99999999999999999999\"");
  kvctl_test::writeFile(dir + "/registry.reg", registry);
  Result shown = kvctl(dir, {"refresh"});
  EXPECT_NE(shown.out.find("Stored choice  out of range (the registry holds \"99999999999999999999\")\n"),
            std::string::npos)
      << shown.out;
  json j = parsed(kvctl(dir, {"--json", "refresh"}));
  EXPECT_EQ(j["stored"], nullptr);
  EXPECT_EQ(j["storedText"], "99999999999999999999");
}

}  // namespace
