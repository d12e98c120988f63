// The Settings page: slider positions over the listed resolutions, the
// colour list, how a choice of one moves the other, what Apply sends and what
// restoring puts back.
#include "panel_fixture.h"
#include "settings_model.h"

namespace kvpanel_test {
namespace {

using kvpanel::SettingsModel;

// Leaves out the refresh rate, so modes that differ only in their rate give the same text.
std::string modeText(const kvpanel::Mode& m) {
  return std::to_string(m.width) + "x" + std::to_string(m.height) + "x" + std::to_string(m.bitsPerPixel);
}

// "640x480 800x600 ..." in slider order.
std::string sliderText(const SettingsModel& model) {
  std::string text;
  for (int i = 0; i < model.resolutionCount(); ++i)
    text += (i ? " " : "") + std::to_string(model.resolution(i).width) + "x" +
            std::to_string(model.resolution(i).height);
  return text;
}

// The last mode change the system was asked for: device, fields, mode, flags.
std::string lastModeChange() {
  // Reads the machine's record rather than the model, so a test sees the request as it reached the
  // system. Without any request it answers "none" instead of reading the back of an empty list.
  const auto& changes = emu::machine().modeChanges();
  if (changes.empty()) return "none";
  const emu::ModeChangeCall& c = changes.back();
  const DEVMODEA& m = *c.devMode;
  return c.function + " " + c.device.value_or("null") + " fields " + std::to_string(m.dmFields) + " " +
         std::to_string(m.dmPelsWidth) + "x" + std::to_string(m.dmPelsHeight) + "x" +
         std::to_string(m.dmBitsPerPel) + " flags " + std::to_string(c.flags);
}

// The mode the emulated primary display really shows, independent of what the model believes is in
// effect.
emu::DisplayMode current() { return emu::machine().primaryDisplay()->current; }

// Adds a model to the panel fixture and loads it from the session the fixture opened. A test on
// another machine calls startWith, which replaces the machine and session and then begins again
// with an empty model.
class SettingsModelTest : public PanelTest {
 protected:
  void SetUp() override {
    // Must come first: it prepares the session that load reads.
    PanelTest::SetUp();
    model->load(*session);
  }
  // A machine whose one display lists `modes` (at 60 Hz) and shows `inEffect`.
  void startWith(std::vector<emu::DisplayMode> modes, emu::DisplayMode inEffect) {
    emu::DisplayDevice display;
    display.modes = std::move(modes);
    display.current = inEffect;
    display.driver = std::make_shared<ReferenceDriver>();
    // Starts the new session before the model is loaded, so that load sees this machine's modes
    // and not those of the default one.
    start(emu::MachineBuilder().display(display));
    *model = SettingsModel{};
    // The model was just reset, so nothing chosen or listed on the earlier machine carries over
    // into this load.
    model->load(*session);
  }
  std::unique_ptr<SettingsModel> model = std::make_unique<SettingsModel>();
};

TEST_F(SettingsModelTest, ShowsEachListedResolutionOnceSmallestFirstAndEveryDepth) {
  EXPECT_EQ("640x480 800x600 1024x768 1280x1024", sliderText(*model));
  ASSERT_EQ(3, model->depthCount());
  EXPECT_EQ(8u, model->depth(0));
  EXPECT_EQ(16u, model->depth(1));
  EXPECT_EQ(32u, model->depth(2));
  EXPECT_EQ("1024x768x16", modeText(model->inEffect()));
  // Positions and depth indexes count from 0: 1024x768 is the third resolution, so 2, and 16 bits
  // is the second of 8, 16 and 32, so 1.
  EXPECT_EQ(2, model->sliderPosition());
  EXPECT_EQ(1, model->depthIndex());
  EXPECT_TRUE(model->canChoose());
  EXPECT_FALSE(model->changed());
}

TEST_F(SettingsModelTest, AsksTheLibraryOnlyWhenFirstShownOrAfterAChange) {
  // The fixture's model is already loaded, so the first load has to be watched on a new one.
  SettingsModel fresh{};
  expectLoadsOnlyWhenStale(*session, fresh);
}

TEST_F(SettingsModelTest, ApplySetsTheChosenModeAndRestoringPutsBackTheModeInEffect) {
  // Position 3 is 1280x1024. The depth stays at 16 bits, since that resolution offers it too.
  model->moveSlider(3);
  ASSERT_TRUE(model->changed());
  EXPECT_EQ("1280x1024x16", modeText(model->chosen()));
  // Kept so that the check after Apply measures the step and does not depend on how often the
  // session changed before.
  unsigned before = session->changeCount();
  kvpanel::Outcome applied = model->apply(*session);
  EXPECT_EQ(HAL_OK, applied.result);
  // A mode that was set still has to be confirmed by the user, whereas a refused one or one that
  // waits for a restart does not.
  EXPECT_TRUE(applied.confirm);
  EXPECT_FALSE(applied.restart);
  EXPECT_STREQ("", applied.text);
  // The fields value 1835008 is 0x1C0000, the sum of DM_PELSWIDTH (0x80000), DM_PELSHEIGHT
  // (0x100000) and DM_BITSPERPEL (0x40000). The refresh rate is not among them, so it is not part
  // of the request. Flag 1 is CDS_UPDATEREGISTRY.
  EXPECT_EQ("ChangeDisplaySettingsExA \\\\.\\Display1 fields 1835008 1280x1024x16 flags 1", lastModeChange());
  EXPECT_EQ(1280u, current().width);
  EXPECT_EQ(before + 1, session->changeCount());
  // While the keep dialog asks, the new mode is the one in effect.
  EXPECT_EQ("1280x1024x16", modeText(model->inEffect()));
  EXPECT_FALSE(model->changed());

  // By now inEffect() already gives the new mode, so the model must have kept the earlier one
  // apart from it for restore to send 1024x768x16.
  kvpanel::Outcome restored = model->restore(*session);
  EXPECT_EQ(HAL_OK, restored.result);
  // Restoring asks for no confirmation of its own, or the keep dialog would follow itself.
  EXPECT_FALSE(restored.confirm);
  EXPECT_STREQ("The previous settings were restored: 1024 by 768, High Colour (16 bit).", restored.text);
  EXPECT_EQ("ChangeDisplaySettingsExA \\\\.\\Display1 fields 1835008 1024x768x16 flags 1", lastModeChange());
  EXPECT_EQ(1024u, current().width);
  EXPECT_EQ(768u, current().height);
  EXPECT_EQ("1024x768x16", modeText(model->inEffect()));
}

// What the system is made to answer and what the page must make of it. Two answers,
// DISP_CHANGE_BADMODE and DISP_CHANGE_FAILED, lead to the same result and the same words.
struct Refusal {
  LONG systemAnswer;
  HalResult result;
  bool restart;
  const char* text;
};

TEST_F(SettingsModelTest, SaysInWordsWhenWindowsRefusesOrNeedsARestart) {
  const Refusal cases[] = {
      {DISP_CHANGE_BADMODE, HAL_MODE_FAILED, false,
       "Windows refused 800 by 600, True Colour (32 bit); the display was not changed."},
      {DISP_CHANGE_FAILED, HAL_MODE_FAILED, false,
       "Windows refused 800 by 600, True Colour (32 bit); the display was not changed."},
      {DISP_CHANGE_BADFLAGS, HAL_BAD_FLAGS, false,
       "Windows refused the request for 800 by 600, True Colour (32 bit) as malformed; the display was not "
       "changed."},
      {DISP_CHANGE_RESTART, HAL_RESTART, true,
       "Windows must restart before 800 by 600, True Colour (32 bit) takes effect."},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.systemAnswer);
    model->load(*session);
    // Position 1 is 800x600 and depth index 2 is 32 bits, which gives the 800x600x32 that the
    // texts name.
    model->moveSlider(1);
    model->chooseDepth(2);
    // Has to be set before apply, because it decides what the mode change inside it gets back.
    emu::machine().forceModeChangeResult(c.systemAnswer);
    kvpanel::Outcome outcome = model->apply(*session);
    EXPECT_EQ(c.result, outcome.result);
    EXPECT_FALSE(outcome.confirm);
    EXPECT_EQ(c.restart, outcome.restart);
    EXPECT_STREQ(c.text, outcome.text);
    // The request is the same in each case; only the system's answer differs.
    EXPECT_EQ("ChangeDisplaySettingsExA \\\\.\\Display1 fields 1835008 800x600x32 flags 1", lastModeChange());
  }
  // Ends the forced answer, so mode changes get the machine's own result again.
  emu::machine().forceModeChangeResult(std::nullopt);
}

// 640x480 offers 8, 16 and 32 bits, 800x600 8 and 16, 1024x768 only 8.
std::vector<emu::DisplayMode> unevenModes() {
  // The last entry repeats 800x600x16 at 75 Hz. It must not give the slider a second 800x600.
  return {{640, 480, 8, 60}, {640, 480, 16, 60}, {640, 480, 32, 60}, {800, 600, 8, 60},
          {800, 600, 16, 60}, {1024, 768, 8, 60}, {800, 600, 16, 75}};
}

// The steps build on each other. From 32 bits, 800x600 offers at most 16, then 1024x768 only 8.
// Back at 640x480 the depth stays at 8 although 32 is offered there: the model keeps the current
// depth and does not remember the one it had to give up.
TEST_F(SettingsModelTest, MovingTheSliderKeepsTheDepthOrTakesTheDeepestBelowIt) {
  startWith(unevenModes(), {640, 480, 32, 60});
  EXPECT_EQ("640x480 800x600 1024x768", sliderText(*model));
  struct Step {
    int position;
    const char* chosen;
  } steps[] = {{1, "800x600x16"}, {2, "1024x768x8"}, {0, "640x480x8"}, {1, "800x600x8"}};
  for (const Step& step : steps) {
    model->moveSlider(step.position);
    EXPECT_EQ(step.chosen, modeText(model->chosen())) << "slider at " << step.position;
  }
  model->moveSlider(7);  // off the end: ignored
  EXPECT_EQ("800x600x8", modeText(model->chosen()));
}

TEST_F(SettingsModelTest, ChoosingADepthMovesToTheNearestResolutionThatOffersIt) {
  startWith(unevenModes(), {1024, 768, 8, 60});
  ASSERT_EQ(3, model->depthCount());
  model->chooseDepth(1);  // 16 bits: 1024x768 lacks it, 800x600 is the nearest smaller
  EXPECT_EQ("800x600x16", modeText(model->chosen()));
  // The index counts through the depths of the whole machine, not those of the resolution shown.
  // So 32 bits can be chosen at 800x600, which lacks it, and the choice moves down to 640x480.
  model->chooseDepth(2);  // 32 bits
  EXPECT_EQ("640x480x32", modeText(model->chosen()));
  EXPECT_EQ(0, model->sliderPosition());
  EXPECT_EQ(2, model->depthIndex());
  // The current resolution is kept when it offers the depth; the choice does not go back to the
  // 1024x768 it started from.
  model->chooseDepth(0);  // 8 bits: 640x480 offers it
  EXPECT_EQ("640x480x8", modeText(model->chosen()));
}

TEST_F(SettingsModelTest, ChoosingADepthOnlyLargerResolutionsOfferMovesUp) {
  // The machine has two depths, 8 and 32, so index 1 is 32 bits. No smaller resolution offers it,
  // and the search has to turn upwards.
  startWith({{640, 480, 8, 60}, {1024, 768, 32, 60}}, {640, 480, 8, 60});
  model->chooseDepth(1);
  EXPECT_EQ("1024x768x32", modeText(model->chosen()));
}

TEST_F(SettingsModelTest, TheModeInEffectIsOnTheSliderEvenWhenNotListed) {
  startWith(unevenModes(), {720, 400, 4, 70});
  // The order goes by width, not by area: 720x400 has 288000 pixels and 640x480 has 307200, yet
  // 720x400 comes second.
  EXPECT_EQ("640x480 720x400 800x600 1024x768", sliderText(*model));
  EXPECT_EQ(1, model->sliderPosition());
  // The unlisted mode adds its depth as well as its resolution, so 4 bits comes before the listed
  // 8.
  EXPECT_EQ(4u, model->depth(0));
  EXPECT_FALSE(model->changed());
}

TEST_F(SettingsModelTest, AMachineThatListsNoModeOffersNoChoice) {
  // A current mode of all zeros must not be added to the slider the way an unlisted real mode is.
  startWith({}, {0, 0, 0, 0});
  EXPECT_EQ(0, model->resolutionCount());
  EXPECT_FALSE(model->canChoose());
  EXPECT_FALSE(model->changed());
  // With empty lists even index 0 is out of range, so both calls must leave the choice as it is.
  model->moveSlider(0);
  model->chooseDepth(0);
  EXPECT_FALSE(model->changed());
}

}  // namespace
}  // namespace kvpanel_test
