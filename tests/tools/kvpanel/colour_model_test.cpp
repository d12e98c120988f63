// The Colour page: the curves and their controls, linked and per channel,
// what Apply sends, the round trip through the driver, Reset, and a driver
// without a gamma ramp; and the curve arithmetic itself.
#include <cmath>

#include "colour_model.h"
#include "panel_fixture.h"

namespace kvpanel_test {
namespace {

using kvpanel::ColourModel;

// The driver's table as three channel arrays.
std::vector<uint8_t> driverChannel(int channel) {
  std::vector<uint8_t> entries(256);
  // The driver's table holds four bytes per entry, one for each channel and a fourth that is
  // skipped here: entry 2 of channel 1 is byte 2 * 4 + 1 = 9.
  for (int i = 0; i < 256; ++i) entries[i] = driverOf(DefaultMachine::kPrimaryName)->gammaTable[i * 4 + channel];
  return entries;
}

// Gamma is given in hundredths (220 is 2.2) and brightness in percent of full scale. The expected
// curve comes from the panel's own computeCurve, so the model tests check which values reach which
// channel; the arithmetic itself is checked by the GammaCurve tests at the end.
std::vector<uint8_t> curve(int gamma, int brightness) {
  std::vector<uint8_t> entries(256);
  kvpanel::computeCurve(gamma, brightness, entries.data());
  return entries;
}

// The model hands out a bare pointer to 256 entries; copying them into a vector lets a test
// compare a whole curve at once.
std::vector<uint8_t> shown(const ColourModel& model, int channel) {
  return std::vector<uint8_t>(model.curve(channel), model.curve(channel) + 256);
}

class ColourModelTest : public PanelTest {
 protected:
  // Starts from an empty model each time, so what a test sees after a second load() was read back
  // through the session and not left over from earlier edits.
  void load() {
    *model = ColourModel{};
    model->load(*session);
  }
  std::unique_ptr<ColourModel> model = std::make_unique<ColourModel>();
};

TEST_F(ColourModelTest, TheIdentityRampStartsLinkedAtGammaOneAndNoBrightness) {
  load();
  ASSERT_TRUE(model->supported());
  EXPECT_TRUE(model->linked());
  for (int c = 0; c < 3; ++c) {
    EXPECT_EQ(100, model->gamma(c));
    EXPECT_EQ(0, model->brightness(c));
    EXPECT_EQ(curve(100, 0), shown(*model, c));
  }
  EXPECT_FALSE(model->changed());
  EXPECT_STREQ("", model->note());
}

TEST_F(ColourModelTest, AsksTheLibraryOnlyWhenFirstShownOrAfterAChange) {
  expectLoadsOnlyWhenStale(*session, *model);
}

TEST_F(ColourModelTest, LinkedControlsMoveEveryChannelAndApplySendsTheCurvesShown) {
  load();
  // Only channel 0 is named; the link carries the value to the other two.
  model->setGamma(0, 220);
  ASSERT_TRUE(model->changed());
  for (int c = 0; c < 3; ++c) EXPECT_EQ(220, model->gamma(c));
  kvpanel::Outcome applied = model->apply(*session);
  EXPECT_EQ(HAL_OK, applied.result);
  EXPECT_STREQ("The new gamma ramp is in effect.", applied.text);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(curve(220, 0), driverChannel(c)) << "channel " << c;
}

TEST_F(ColourModelTest, UnlinkedControlsMoveOneChannel) {
  load();
  // Must come before the two setters: while linked, each of them would move all three channels.
  model->setLinked(false);
  model->setGamma(1, 150);
  model->setBrightness(2, -10);
  model->apply(*session);
  EXPECT_EQ(curve(100, 0), driverChannel(0));
  EXPECT_EQ(curve(150, 0), driverChannel(1));
  EXPECT_EQ(curve(100, -10), driverChannel(2));
  // The model is new here, so the unlinked state and the two values must be worked out from the
  // three differing ramps that the driver kept.
  load();
  EXPECT_FALSE(model->linked());
  EXPECT_EQ(150, model->gamma(1));
  EXPECT_EQ(-10, model->brightness(2));
}

TEST_F(ColourModelTest, LinkingCopiesTheFirstChannel) {
  load();
  model->setLinked(false);
  model->setGamma(0, 180);
  model->setLinked(true);
  // Unlinking left channels 1 and 2 at 100 while channel 0 went to 180; linking again overwrites
  // them with channel 0's values.
  EXPECT_EQ(180, model->gamma(2));
  EXPECT_EQ(curve(180, 0), shown(*model, 1));
}

// The controls come back where they were left: the estimate of a ramp the
// panel set finds the values that made it.
TEST_F(ColourModelTest, ControlsComeBackWhereTheyWereAfterTheDriverKeptTheRamp) {
  // Pairs of gamma and brightness, including ramps that are cut off. With {100, 30} brightness
  // adds 76.5, so entries from 179 up all stand at 255 and say nothing about the controls; the
  // estimate has to come from the remaining ones.
  const int cases[][2] = {{50, 0}, {180, 10}, {250, -20}, {100, 30}, {20, 0}, {400, -50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c[0]) + " " + std::to_string(c[1]));
    load();
    model->setGamma(0, c[0]);
    model->setBrightness(0, c[1]);
    ASSERT_EQ(HAL_OK, model->apply(*session).result);
    load();
    EXPECT_EQ(c[0], model->gamma(0));
    EXPECT_EQ(c[1], model->brightness(0));
    EXPECT_FALSE(model->changed());
  }
}

// Reset is a pending change: nothing reaches the driver until Apply, which
// then asks for the identity ramp; moving a control drops it.
TEST_F(ColourModelTest, ResetIsPendingUntilApplyAsksForTheIdentityRamp) {
  load();
  model->setGamma(0, 300);
  model->apply(*session);
  load();
  EXPECT_EQ(300, model->gamma(1));
  // Empties the trace so that calls() below covers requestReset() alone.
  emu::machine().clearTrace();
  model->requestReset();
  EXPECT_TRUE(model->resetPending());
  EXPECT_TRUE(model->changed());
  // The controls and curves show the identity at once, while the driver still holds the ramp for
  // 300.
  EXPECT_EQ(100, model->gamma(2));
  EXPECT_EQ(curve(100, 0), std::vector<uint8_t>(model->curve(1), model->curve(1) + 256));
  EXPECT_EQ("", calls()) << "a pending Reset asked the library";
  EXPECT_EQ(curve(300, 0), driverChannel(1));
  kvpanel::Outcome reset = model->apply(*session);
  EXPECT_EQ(HAL_OK, reset.result);
  EXPECT_STREQ("The gamma ramp was reset to the identity.", reset.text);
  EXPECT_EQ(curve(100, 0), driverChannel(1));
  // Applying a reset leaves the loaded state out of date, so the page reads the ramp again when it
  // is next shown.
  EXPECT_TRUE(model->stale(*session));

  model->requestReset();
  // The controls already stand at the identity when the edit drops the reset, so Apply sends gamma
  // 100 with brightness 10 as an ordinary ramp.
  model->setBrightness(0, 10);
  EXPECT_FALSE(model->resetPending());
  model->apply(*session);
  EXPECT_EQ(curve(100, 10), driverChannel(0));
}

TEST_F(ColourModelTest, ADriverWithoutAGammaRampDisablesTheControls) {
  std::vector<uint8_t> map = primaryDriver()->defaultCapabilityMap();
  // Command n is bit (n - 1) % 8 of byte (n - 1) / 8, so command 12 is bit 3 of byte 1. The other
  // bits stay as they were.
  map[(12 - 1) / 8] &= static_cast<uint8_t>(~(1u << ((12 - 1) % 8)));  // command 12 missing
  // The lambda holds its own copy of the map, taken from the driver of the machine that this call
  // replaces.
  start(emu::defaultMachine().with([map](emu::Machine& m) {
    std::static_pointer_cast<ReferenceDriver>(m.primaryDisplay()->driver)->capabilityMap = map;
  }));
  load();
  EXPECT_FALSE(model->supported());
  EXPECT_STREQ("The display driver has no gamma ramp.", model->note());
  // Without support the setters do nothing, so there is never a pending change for Apply to send.
  model->setGamma(0, 200);
  EXPECT_FALSE(model->changed());
  EXPECT_EQ(100, model->gamma(0));
}

TEST_F(ColourModelTest, WithoutAnAnsweringDriverSaysSo) {
  start(emu::MachineBuilder());
  load();
  EXPECT_FALSE(model->supported());
  EXPECT_STREQ("The driver does not answer: the gamma ramp cannot be changed.", model->note());
}

TEST(GammaCurve, LogarithmAndExponentialAgreeWithTheLibraryOnes) {
  for (double x : {1e-6, 0.001, 0.1, 0.5, 0.75, 1.0, 2.0, 255.0}) EXPECT_NEAR(std::log(x), kvpanel::naturalLog(x), 1e-12) << x;
  // The tolerance scales with the result: exp(-20) is about 2e-9, and a fixed 1e-12 would let
  // through an error of one part in two thousand.
  for (double y : {-20.0, -5.5, -1.0, -0.1, 0.0, 0.3, 2.0}) EXPECT_NEAR(std::exp(y), kvpanel::exponential(y), 1e-12 * std::exp(y)) << y;
}

TEST(GammaCurve, MatchesThePowerCurveAndItsEnds) {
  std::vector<uint8_t> entries = curve(220, 0);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(std::lround(255 * std::pow(i / 255.0, 1 / 2.2)), entries[i]) << i;
  std::vector<uint8_t> brighter = curve(100, 20);
  // Brightness 20 adds 20 percent of 255, which is 51. Entry 204 just reaches 255, and entry 255
  // would be 306 and is held at 255. Brightness -20 mirrors this: entry 51 comes to 0 and entry
  // 255 to 204.
  EXPECT_EQ(51, brighter[0]);
  EXPECT_EQ(255, brighter[255]);
  EXPECT_EQ(255, brighter[204]);
  std::vector<uint8_t> darker = curve(100, -20);
  EXPECT_EQ(0, darker[51]);
  EXPECT_EQ(204, darker[255]);
}

}  // namespace
}  // namespace kvpanel_test
