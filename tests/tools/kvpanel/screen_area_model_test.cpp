// The Screen area page: the sizes offered, panning within the desktop, what
// Apply sends and stores, and what restoring puts back.
#include "panel_fixture.h"
#include "screen_area_model.h"
#include "viewport_fit.h"

namespace kvpanel_test {
namespace {

using kvpanel::ScreenAreaModel;

// The sizes in the order offered, so a position in this text is the index that chooseSize() takes
// and chosenSize() returns.
std::string sizesText(const ScreenAreaModel& model) {
  std::string text;
  for (DWORD i = 0; i < model.sizeCount(); ++i)
    text += (i ? " " : "") + std::to_string(model.size(i).Width) + "x" + std::to_string(model.size(i).Height);
  return text;
}

std::string originText(const ScreenAreaModel& model) {
  return std::to_string(model.originX()) + "," + std::to_string(model.originY());
}

class ScreenAreaModelTest : public PanelTest {
 protected:
  // Drops pending edits with the old model and takes the size and origin in effect as the new
  // starting point.
  void load() {
    *model = ScreenAreaModel{};
    model->load(*session);
  }
  // Gives nullopt when no viewport is stored, which the restore test tells apart from a stored
  // one.
  std::optional<std::string> storedViewport() const {
    return emu::machine().registry().text(HKEY_LOCAL_MACHINE, emu::driverDefaultKey(DefaultMachine::kPrimaryNode),
                                          "KVDrvViewportSize");
  }
  std::unique_ptr<ScreenAreaModel> model = std::make_unique<ScreenAreaModel>();
};

// The driver also lists 1280x1024, larger than the 1024x768 desktop: not offered.
TEST_F(ScreenAreaModelTest, OffersTheDriversSizesThatFitAndChoosesTheViewportInEffect) {
  load();
  EXPECT_EQ("640x480 800x600 1024x768", sizesText(*model));
  EXPECT_EQ(2, model->chosenSize());
  EXPECT_EQ(1024u, model->viewport().Width);
  EXPECT_EQ("0,0", originText(*model));
  EXPECT_TRUE(model->canChooseSize());
  EXPECT_TRUE(model->canPan());
  EXPECT_FALSE(model->changed());
  EXPECT_EQ(0, model->maxOriginX());  // the viewport fills the desktop
  EXPECT_STREQ("", model->note());
}

TEST_F(ScreenAreaModelTest, OnASmallerDesktopOnlySizesThatFitAreOffered) {
  // The desktop is made smaller before load(), because the list is filtered against the desktop
  // size found at that time.
  ASSERT_EQ(HAL_OK, session->hal().modes->SetMode(800, 600, 16));
  load();
  EXPECT_EQ("640x480 800x600", sizesText(*model));
  EXPECT_EQ(1, model->chosenSize());
  // Index 2 is past the end of the two sizes offered, so the call is ignored and the choice stays.
  model->chooseSize(2);  // not offered
  EXPECT_EQ(1, model->chosenSize());
  EXPECT_FALSE(model->changed());
  struct Fit {
    DWORD width, height;
    bool fits;
  } fits[] = {{800, 600, true}, {640, 600, true}, {801, 600, false}, {800, 601, false}, {1280, 1024, false}};
  // Both sides must be no larger than the desktop, and equal counts as fitting: one pixel more
  // either way, 801 or 601, is already too much.
  for (const Fit& f : fits) EXPECT_EQ(f.fits, client::viewportFits(f.width, f.height, 800, 600));
  // A desktop of 0 by 0 rules out no size.
  EXPECT_TRUE(client::viewportFits(1280, 1024, 0, 0));
}

TEST_F(ScreenAreaModelTest, AsksTheLibraryOnlyWhenFirstShownOrAfterAChange) {
  expectLoadsOnlyWhenStale(*session, *model);
}

TEST_F(ScreenAreaModelTest, PanningMovesInStepsAndStaysOnTheDesktop) {
  load();
  model->chooseSize(1);  // 800x600 on the 1024x768 desktop
  // The farthest origin is the desktop less the viewport: 1024 - 800 = 224 across and 768 - 600 =
  // 168 down.
  EXPECT_EQ(224, model->maxOriginX());
  EXPECT_EQ(168, model->maxOriginY());
  // The steps add up, at 8 pixels each, and each result is held between 0 and the farthest origin.
  // From 8,16 five steps left would give -32, which becomes 0; a hundred each way stops at
  // 224,168, and one step back gives 216,160.
  struct Step {
    int x, y;
    const char* origin;
  } steps[] = {{1, 0, "8,0"}, {0, 2, "8,16"}, {-5, 0, "0,16"}, {100, 100, "224,168"}, {-1, -1, "216,160"}};
  for (const Step& step : steps) {
    model->pan(step.x, step.y);
    EXPECT_EQ(step.origin, originText(*model)) << "after " << step.x << "," << step.y;
  }
  model->chooseSize(2);  // as large as the desktop: the origin goes back to 0,0
  EXPECT_EQ("0,0", originText(*model));
}

TEST_F(ScreenAreaModelTest, ApplySetsSizeThenOriginAndRestoringPutsBothBack) {
  load();
  model->chooseSize(1);
  // Two steps across and one down, so the origin to be sent is 16, 8.
  model->pan(2, 1);
  ASSERT_TRUE(model->sizeChanged());
  ASSERT_TRUE(model->originChanged());
  kvpanel::Outcome applied = model->apply(*session);
  EXPECT_EQ(HAL_OK, applied.result);
  EXPECT_TRUE(applied.confirm);
  auto driver = primaryDriver();
  EXPECT_EQ(800u, driver->viewportWidth);
  EXPECT_EQ(600u, driver->viewportHeight);
  EXPECT_EQ(16u, driver->originFirst);
  EXPECT_EQ(8u, driver->originSecond);
  // Only the width and height are stored; the origin is not part of the text.
  EXPECT_EQ(std::optional<std::string>("vpd0,800,600"), storedViewport());

  kvpanel::Outcome restored = model->restore(*session);
  EXPECT_EQ(HAL_OK, restored.result);
  EXPECT_STREQ("The previous settings were restored: the screen area 1024 by 768 at 0, 0.", restored.text);
  EXPECT_EQ(1024u, driver->viewportWidth);
  EXPECT_EQ(0u, driver->originFirst);
  // Nothing was stored before Apply, so restoring removes the value and does not write 1024 by 768
  // in its place.
  EXPECT_EQ(std::nullopt, storedViewport());
}

TEST_F(ScreenAreaModelTest, AnOriginOnlyChangeSendsOnlyTheOrigin) {
  load();
  // The viewport in effect fills the desktop and leaves no room to pan, so a smaller one has to be
  // applied first.
  model->chooseSize(0);
  kvpanel::Outcome first = model->apply(*session);
  ASSERT_TRUE(first.confirm);
  // After this load 640 by 480 is the size in effect, and the pan below is the only difference
  // left to send.
  load();
  model->pan(1, 1);
  emu::machine().clearTrace();
  kvpanel::Outcome applied = model->apply(*session);
  EXPECT_TRUE(applied.confirm);
  // The driver's log still holds both applies. Command 11 sets the size and command 9 the origin:
  // the first apply changed only the size and the second only the origin, so each is expected
  // once.
  int sizeCommands = 0, originCommands = 0;
  for (const auto& call : primaryDriver()->log) {
    if (call.command == 11) ++sizeCommands;
    if (call.command == 9) ++originCommands;
  }
  EXPECT_EQ(1, sizeCommands);  // the first apply's
  EXPECT_EQ(1, originCommands);
}

TEST_F(ScreenAreaModelTest, ARefusedOriginIsSaidInWords) {
  load();
  model->chooseSize(1);
  model->pan(1, 0);
  // Only the origin command is answered with status 0. Size and origin count as one setting, so
  // the whole Apply fails, asks for no confirmation, and the message names both.
  primaryDriver()->answerWithStatus(9, 0);
  kvpanel::Outcome applied = model->apply(*session);
  EXPECT_EQ(HAL_FAIL, applied.result);
  EXPECT_FALSE(applied.confirm);
  EXPECT_STREQ("The display driver did not answer; the screen area 800 by 600 at 8, 0 was not set.", applied.text);
}

TEST_F(ScreenAreaModelTest, WithoutAnAnsweringDriverNothingCanBeChosen) {
  // start() also replaces the session, so the model must be loaded again to see the bare machine.
  start(emu::MachineBuilder());
  load();
  EXPECT_FALSE(model->canChooseSize());
  EXPECT_FALSE(model->canPan());
  // Panning does nothing when the driver doesn't answer, so no change is left pending.
  model->pan(1, 1);
  EXPECT_FALSE(model->changed());
  EXPECT_STREQ("The driver does not answer: the screen area cannot be changed.", model->note());
}

}  // namespace
}  // namespace kvpanel_test
