// The viewport through kvctl: sizes checked against the driver's list, and
// the mode change the library makes when the driver has no viewport.
#include <nlohmann/json.hpp>

#include "run_kvctl.h"

namespace {

using kvctl_test::KvctlTest;
using kvctl_test::parsed;
using kvctl_test::Result;
using nlohmann::json;

// Both the message and the mode in effect are checked, because a viewport command may change the
// mode: with "nodriver" 640x480 turns 1024x768x16 into 640x480x16, keeping the 16 bits.
TEST_F(KvctlTest, ViewportSizeIsCheckedAgainstTheListedResolutions) {
  struct Case {
    const char* preset;
    std::vector<std::string> args;
    int status;
    std::string out, err;
    const char* modeAfter;  // the mode in effect afterwards
  };
  // 1600x1200 is larger than the 1024x768 desktop too, but is refused as not listed, so the list
  // is checked before the desktop. 1280x1024 gets past the list and fails on the desktop. With
  // --force 1600x1200 is set and the mode stays.
  const Case cases[] = {
      {"default", {"viewport", "set", "1600x1200"}, 5, "",
       "kvctl: 1600x1200 is not a resolution that the driver lists for \\\\.\\Display1 in its mode 1024x768x16; "
       "nothing was changed (see 'kvctl resolutions', or add --force to try it)\n",
       "1024x768x16"},
      {"default", {"viewport", "set", "1600x1200", "--force"}, 0,
       "Viewport size of \\\\.\\Display1 is now 1600x1200.\n", "", "1024x768x16"},
      {"default", {"viewport", "set", "800x600"}, 0, "Viewport size of \\\\.\\Display1 is now 800x600.\n", "",
       "1024x768x16"},
      {"default", {"viewport", "set", "1280x1024"}, 5, "",
       "kvctl: 1280x1024 is larger than the desktop of \\\\.\\Display1 in its mode 1024x768x16; nothing was "
       "changed (add --force to try it)\n",
       "1024x768x16"},
      {"nodriver", {"viewport", "set", "640x480"}, 0,
       "Viewport size of \\\\.\\Display1 is now 640x480.\n"
       "The display driver has no viewport, so the library changed the display mode instead: now 640x480x16 "
       "(was 1024x768x16).\n",
       "", "640x480x16"},
      {"nodriver", {"viewport", "set", "1152x864"}, 5, "",
       "kvctl: the display driver of \\\\.\\Display1 has no viewport, so the size would change the display mode, and "
       "1152x864x16 is not a mode that the system lists; nothing was changed (see 'kvctl modes', or add --force to "
       "try it)\n",
       "1024x768x16"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.preset) + " " + c.args[2] + (c.args.size() > 3 ? " --force" : ""));
    // The row's index names the folder ("m0", "m1" and so on), so a size set by one case is not
    // there for the next. This needs c to be a reference into the array; a copy would have no
    // place in it.
    std::string dir = newMachine(c.preset, "m" + std::to_string(&c - cases));
    Result run = kvctl(dir, c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    // Asked with a separate command, so it is the kept state that counts, not the report of the
    // change. The space at the end keeps a longer number from matching.
    EXPECT_NE(kvctl(dir, {"mode"}).out.find(std::string("Mode    ") + c.modeAfter + " "), std::string::npos);
  }
}

TEST_F(KvctlTest, ViewportJsonSaysWhenTheModeChangedInstead) {
  struct Case {
    const char* preset;
    json modeChanged;
  };
  const Case cases[] = {{"default", false}, {"nodriver", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset);
    std::string dir = newMachine(c.preset, c.preset);
    json j = parsed(kvctl(dir, {"--json", "viewport", "set", "800x600"}));
    EXPECT_EQ(j["modeChanged"], c.modeChanged);
    // The mode is the desktop's, not the viewport's: after 800x600 the default preset still
    // reports 1024x768, while without a driver the mode itself becomes 800x600 at 16 bits.
    EXPECT_EQ(j["mode"], c.modeChanged == true ? json({{"width", 800}, {"height", 600}, {"bitsPerPixel", 16}})
                                               : json({{"width", 1024}, {"height", 768}, {"bitsPerPixel", 16}}));
  }
}

}  // namespace
