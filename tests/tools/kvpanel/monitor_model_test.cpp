// The Monitor page: the description, the two geometry pairs with their four
// driver values, and what Apply sends.
#include "monitor_model.h"
#include "panel_fixture.h"

namespace kvpanel_test {
namespace {

using kvpanel::MonitorModel;

// Counts over the primary driver's whole log. The tests here don't clear it, so counts add up
// across several Apply calls. Command 15 sets pair A and command 17 sets pair B.
int commandsSent(uint32_t command) {
  int count = 0;
  for (const auto& call : driverOf(DefaultMachine::kPrimaryName)->log)
    if (call.command == command) ++count;
  return count;
}

class MonitorModelTest : public PanelTest {
 protected:
  void SetUp() override {
    // The base class installs the machine, so it has to run before primaryDriver() can find a
    // driver. The values are then planted before load(), because the model shows what it read at
    // that moment.
    PanelTest::SetUp();
    auto driver = primaryDriver();
    driver->adjustA = {3, -2, {1, 2, 3, 4}};
    driver->adjustB = {10, 20, {5, 6, 7, 8}};
    model->load(*session);
  }
  // Loaded by SetUp() for the default machine. Tests that start another machine use a model of
  // their own.
  std::unique_ptr<MonitorModel> model = std::make_unique<MonitorModel>();
};

TEST_F(MonitorModelTest, ShowsTheMonitorAndBothPairsWithTheirDriverValues) {
  EXPECT_EQ(HAL_OK, model->infoResult());
  EXPECT_STREQ("Reference Monitor 17", model->description());
  EXPECT_EQ(1280, model->info().MaxWidth);
  EXPECT_EQ(1024, model->info().MaxHeight);
  const kvpanel::AdjustPair& a = model->pair(0);
  // The two adjustable values come first; the four driver values in info are only shown.
  EXPECT_EQ(3, a.values[0]);
  EXPECT_EQ(-2, a.values[1]);
  // The library hands the middle two back in record order (packet 24 and 28 swap).
  EXPECT_EQ(1, a.info.Item1);
  EXPECT_EQ(3, a.info.Item2);
  EXPECT_EQ(2, a.info.Item3);
  EXPECT_EQ(4, a.info.Item4);
  EXPECT_EQ(20, model->pair(1).values[1]);
  EXPECT_TRUE(model->canAdjust(0));
  EXPECT_TRUE(model->canAdjust(1));
  EXPECT_FALSE(model->changed());
  EXPECT_STREQ("", model->note());
}

TEST_F(MonitorModelTest, AsksTheLibraryOnlyWhenFirstShownOrAfterAChange) {
  // The fixture's model is already loaded, and the helper first expects a model that is stale.
  MonitorModel fresh{};
  expectLoadsOnlyWhenStale(*session, fresh);
}

TEST_F(MonitorModelTest, ApplySendsOnlyThePairThatChanged) {
  // The arguments are pair, value within the pair, and new value: this changes pair A from (3, -2)
  // to (5, -2).
  model->setValue(0, 0, 5);
  EXPECT_TRUE(model->pairChanged(0));
  EXPECT_FALSE(model->pairChanged(1));
  kvpanel::Outcome applied = model->apply(*session);
  EXPECT_EQ(HAL_OK, applied.result);
  // The page needs no question about keeping the change, unlike a new refresh rate or screen area.
  EXPECT_FALSE(applied.confirm);
  EXPECT_STREQ("The monitor adjustments were set.", applied.text);
  EXPECT_EQ(1, commandsSent(15));
  EXPECT_EQ(0, commandsSent(17));
  EXPECT_EQ(5, primaryDriver()->adjustA.first);
  EXPECT_EQ(-2, primaryDriver()->adjustA.second);
}

TEST_F(MonitorModelTest, ApplySendsBothPairsAThenB) {
  model->setValue(0, 1, -7);
  model->setValue(1, 0, 11);
  model->apply(*session);
  EXPECT_EQ(-7, primaryDriver()->adjustA.second);
  EXPECT_EQ(11, primaryDriver()->adjustB.first);
  // Keeps only the two set commands, in the order they were sent, so that other commands in the
  // log don't matter.
  std::vector<uint32_t> sets;
  for (const auto& call : primaryDriver()->log)
    if (call.command == 15 || call.command == 17) sets.push_back(call.command);
  EXPECT_EQ((std::vector<uint32_t>{15, 17}), sets);
}

// The library's whole 32-bit range: typed, stepped from a value set
// elsewhere, and stopping at its ends.
TEST_F(MonitorModelTest, ValuesTakeTheLibrarys32BitRange) {
  // The value is what the model holds after the text was entered. Refused text leaves the chosen
  // value alone, which is why those cases expect 20, the loaded second value of pair B. Blanks
  // around a number and a plus sign are accepted.
  struct Case {
    const char* text;
    bool read;
    LONG value;
  } cases[] = {
      {"99999", true, 99999},           {"-2147483648", true, kvpanel::kAdjustMin},
      {" 2147483647 ", true, 2147483647}, {"2147483648", false, 20},
      {"abc", false, 20},               {"", false, 20},
      {"12x", false, 20},               {"+7", true, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Loading again puts the value back to 20 and drops the unreadable mark of the case before.
    model->load(*session);
    EXPECT_EQ(c.read, model->enterText(1, 1, c.text));
    EXPECT_EQ(c.value, model->pair(1).chosen[1]);
    EXPECT_EQ(!c.read, model->unreadable(1, 1));
    // Unreadable text counts as a change although the chosen value is still the loaded one, so
    // that Apply can be reached and can say what is wrong.
    EXPECT_TRUE(model->changed());
  }
  model->load(*session);
  model->enterText(0, 0, "2147483647");
  // Stepping stops at the end of the range; adding 1 to 2147483647 would overflow a LONG.
  model->step(0, 0, 1);
  EXPECT_EQ(2147483647, model->pair(0).chosen[0]);
  model->enterText(0, 1, "-2147483648");
  model->step(0, 1, -1);
  // The constant stands in for the literal because -2147483648 is a minus sign applied to
  // 2147483648, which doesn't fit a 32-bit signed type.
  EXPECT_EQ(kvpanel::kAdjustMin, model->pair(0).chosen[1]);
  model->step(0, 1, 1);
  EXPECT_EQ(-2147483647, model->pair(0).chosen[1]);
}

TEST_F(MonitorModelTest, AValueSetElsewhereStepsFromWhereItIsAndTheOthersStayUntouched) {
  primaryDriver()->adjustA = {99999, -70000, {1, 2, 3, 4}};
  // The model sees values set behind its back only after another load.
  model->load(*session);
  model->step(0, 0, 1);
  EXPECT_EQ(100000, model->pair(0).chosen[0]);
  EXPECT_EQ(-70000, model->pair(0).chosen[1]);
  model->apply(*session);
  EXPECT_EQ(100000, primaryDriver()->adjustA.first);
  EXPECT_EQ(-70000, primaryDriver()->adjustA.second);
  EXPECT_EQ(0, commandsSent(17));
}

TEST_F(MonitorModelTest, TextThatIsNotANumberIsRefusedAndNothingIsSent) {
  // A valid edit in pair A, so that the zero counts below show that one unreadable field in pair B
  // holds back both pairs.
  model->enterText(0, 0, "7");
  EXPECT_FALSE(model->enterText(1, 0, "abc"));
  // A step doesn't turn the unreadable text into a number; the field stays marked until readable
  // text is entered.
  model->step(1, 0, 1);
  EXPECT_TRUE(model->unreadable(1, 0));
  kvpanel::Outcome applied = model->apply(*session);
  EXPECT_NE(HAL_OK, applied.result);
  EXPECT_STREQ("Geometry pair B, value 1 is not a whole number from -2147483648 to 2147483647. Nothing was set.",
               applied.text);
  EXPECT_EQ(0, commandsSent(15));
  EXPECT_EQ(0, commandsSent(17));
  // 10 is the value loaded for this field, so pair A's 7 is the only edit left for the second
  // Apply.
  EXPECT_TRUE(model->enterText(1, 0, "10"));
  EXPECT_FALSE(model->unreadable(1, 0));
  EXPECT_EQ(HAL_OK, model->apply(*session).result);
  EXPECT_EQ(1, commandsSent(15));
}

TEST_F(MonitorModelTest, ARefusedPairIsSaidInWordsAndTheOtherIsNotSent) {
  model->setValue(0, 0, 5);
  model->setValue(1, 0, 6);
  // Status 0 is the driver's refusal. Pair A is sent first, so Apply stops there and pair B's edit
  // never goes out; the message names the values that were tried.
  primaryDriver()->answerWithStatus(15, 0);
  kvpanel::Outcome applied = model->apply(*session);
  EXPECT_EQ(HAL_FAIL, applied.result);
  EXPECT_STREQ("The display driver refused Geometry pair A (5, -2); it was not changed.", applied.text);
  EXPECT_EQ(0, commandsSent(17));
}

TEST_F(MonitorModelTest, WithoutAMonitorOrADriverSaysWhatIsMissing) {
  char text[64];
  emu::MachineBuilder bare;
  // A builder with nothing added gives a machine with neither a monitor entry nor an answering
  // driver.
  start(bare);
  MonitorModel other{};
  other.load(*session);
  EXPECT_EQ(HAL_MODE_FAILED, other.infoResult());
  EXPECT_STREQ("The registry does not describe the monitor.", other.description());
  EXPECT_FALSE(other.canAdjust(0));
  EXPECT_FALSE(other.canAdjust(1));
  other.setValue(0, 0, 9);
  EXPECT_FALSE(other.changed());
  EXPECT_STREQ("The driver does not answer: no monitor adjustments.", other.note());
  kvpanel::TextWriter reported(text, sizeof text);
  other.writeReported(0, reported);
  EXPECT_STREQ("not reported", text);
  start(emu::failSafeMachine());
  other.load(*session);
  // A new writer on the same buffer starts the text again from the beginning.
  kvpanel::TextWriter failSafe(text, sizeof text);
  other.writeReported(1, failSafe);
  EXPECT_STREQ("not read in fail-safe boot", text);
}

TEST_F(MonitorModelTest, AMonitorWithoutModesIsSaidInWords) {
  emu::MonitorSpec monitor;
  // The monitor's entry exists but has no modes, so the result is HAL_OK and only the description
  // tells; with no entry at all the result is HAL_MODE_FAILED.
  monitor.hasModesKey = false;
  start(emu::MachineBuilder().monitor(monitor));
  MonitorModel other{};
  other.load(*session);
  EXPECT_EQ(HAL_OK, other.infoResult());
  EXPECT_STREQ("The monitor's registry entry lists no modes.", other.description());
}

}  // namespace
}  // namespace kvpanel_test
