// kvctl show: the whole state of a device, exactly what the reading commands
// say one by one, in text and JSON, with the first failure's status.
#include <nlohmann/json.hpp>

#include "run_kvctl.h"

namespace {

using kvctl_test::KvctlTest;
using kvctl_test::Result;
using nlohmann::json;

// The expected text and JSON are put together from single runs of the seven reading commands on
// the same folder, so a change in a command's wording needs no change here; only the headings,
// statuses and failure counts are fixed by hand.
TEST_F(KvctlTest, ShowSaysWhatEachReadingCommandSays) {
  struct Case {
    const char* preset;
    const char* device;
    std::string heading;
    int status;     // of show: the first failing part's
    int failures;   // parts not answered
  };
  const Case cases[] = {
      {"default", "Display1", "Device \\\\.\\Display1 (Reference Display Adapter, escape 8889, primary)\n", 0, 0},
      {"default", "Display2", "Device \\\\.\\Display2 (Reference Display Adapter (Secondary), escape 8888)\n", 0, 0},
      {"nodriver", "Display1", "Device \\\\.\\Display1 (Reference Display Adapter, no KVHAL escapes, primary)\n", 14, 6},
  };
  const char* const parts[] = {"mode", "resolutions", "refresh", "viewport", "monitor", "gamma", "info"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.preset) + " " + c.device);
    // Two rows share the preset "default", so the device name is added to keep the folders apart:
    // "defaultDisplay1" and "defaultDisplay2".
    std::string dir = newMachine(c.preset, std::string(c.preset) + c.device);
    std::string text = c.heading;
    int status = 0, failures = 0;
    json whole = json::object();
    for (const char* part : parts) {
      Result one = kvctl(dir, {"--device", c.device, part});
      text += "\n== " + std::string(part) + "\n" + one.out;
      if (one.status != 0) {
        // Takes the last message on stderr without its prefix, which is 7 characters long; the
        // line break at its end stays and closes the paragraph.
        text += "not answered: " + one.err.substr(one.err.rfind("kvctl: ") + 7);
        if (!status) status = one.status;
        ++failures;
      }
      std::string json = kvctl(dir, {"--device", c.device, "--json", part}).out;
      // A part that printed no JSON is expected as null in the whole.
      whole[part] = json.empty() ? nlohmann::json() : json::parse(json);
    }
    Result shown = kvctl(dir, {"--device", c.device, "show"});
    EXPECT_EQ(shown.status, c.status) << shown.err;
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(shown.out, text);
    Result asJson = kvctl(dir, {"--device", c.device, "--json", "show"});
    EXPECT_EQ(asJson.status, c.status);
    json j = json::parse(asJson.out);
    for (const char* part : parts) EXPECT_EQ(j[part], whole[part]) << part;
    EXPECT_EQ(j["failures"].size(), size_t(c.failures));
    EXPECT_EQ(failures, c.failures);
    if (c.failures) {
      // The last match must be at 0, so the summary opens stderr and is not repeated; for
      // "nodriver" it begins "kvctl: 6 of 7 parts".
      EXPECT_EQ(shown.err.rfind("kvctl: " + std::to_string(c.failures) + " of 7 parts were not answered; the first, "), 0u)
          << shown.err;
    }
  }
}

}  // namespace
