// The Refresh rate page: which rates are offered, which one is chosen at
// first, what Apply stores and sends, what restoring puts back, and Reset in
// normal and fail-safe boot.
#include "panel_fixture.h"
#include "refresh_model.h"

namespace kvpanel_test {
namespace {

using kvpanel::RefreshModel;

std::string offeredText(const RefreshModel& model) {
  std::string text;
  for (int i = 0; i < model.offeredCount(); ++i) text += (i ? " " : "") + std::to_string(model.offered(i));
  return text;
}

std::string primaryModeKey() { return emu::driverModeKey(DefaultMachine::kPrimaryNode, 16, 1024, 768); }

std::optional<std::string> hklmText(const std::string& key, const std::string& name) {
  return emu::machine().registry().text(HKEY_LOCAL_MACHINE, key, name);
}

// The frequency of the last mode change, or -2 when there was none.
long lastFrequency() {
  const auto& changes = emu::machine().modeChanges();
  if (changes.empty()) return -2;
  const DEVMODEA& m = *changes.back().devMode;
  EXPECT_EQ(static_cast<DWORD>(DM_DISPLAYFREQUENCY), m.dmFields);
  return static_cast<LONG>(m.dmDisplayFrequency);
}

class RefreshModelTest : public PanelTest {
 protected:
  void load() {
    *model = RefreshModel{};
    model->load(*session);
  }
  std::unique_ptr<RefreshModel> model = std::make_unique<RefreshModel>();
};

// Kind 2: the rates of the mode key's list; the stored choice from "Default"
// (the mode key stores none); the driver's rate in effect.
TEST_F(RefreshModelTest, OffersTheSpecialValuesThenTheListedRatesAndChoosesTheStoredOne) {
  load();
  EXPECT_EQ("0 -1 60 75 85", offeredText(*model));
  EXPECT_EQ(75, model->storedChoice());
  EXPECT_EQ(75, model->inEffect());
  EXPECT_EQ(3, model->chosenIndex());
  EXPECT_TRUE(model->canChoose());
  EXPECT_TRUE(model->canReset());
  EXPECT_FALSE(model->changed());
  EXPECT_STREQ("", model->note());
  EXPECT_EQ(1024u, model->mode().width);
}

TEST_F(RefreshModelTest, AsksTheLibraryOnlyWhenFirstShownOrAfterAChange) {
  expectLoadsOnlyWhenStale(*session, *model);
}

TEST_F(RefreshModelTest, Kind1OffersTheMatchingModeTableRates) {
  session->chooseDevice(1);
  load();
  EXPECT_EQ("0 -1 60 75 85", offeredText(*model));
  EXPECT_EQ(60, model->storedChoice());
  EXPECT_EQ(60, model->inEffect());
  EXPECT_EQ(2, model->chosenIndex());
}

struct ListCase {
  const char* stored;       // the mode key's list
  const char* modeKeyRate;  // the mode key's "RefreshRate" (null: none)
  const char* offered;
  LONG chosen;
};

// Each rate once, slowest first; empty items are no rate; a stored rate the
// list lacks is offered so the page can show it.
TEST_F(RefreshModelTest, OffersEachRateOnceInOrderAndTheStoredRateTooWhenUnlisted) {
  const ListCase cases[] = {
      {"85,60,,75,60", nullptr, "0 -1 60 75 85", 75},
      {"60,,85", "60", "0 -1 60 85", 60},
      {"60,,85", nullptr, "0 -1 60 75 85", 75},
      {"60, 72", "72", "0 -1 60 72", 72},
      {"60,75", "100", "0 -1 60 75 100", 100},
      {"60,75", "-1", "0 -1 60 75", -1},
      {"60,75", "0", "0 -1 60 75", 0},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.stored);
    start(emu::defaultMachine());
    emu::machine().registry().setText(HKEY_LOCAL_MACHINE, primaryModeKey(), "", c.stored);
    if (c.modeKeyRate) emu::machine().registry().setText(HKEY_LOCAL_MACHINE, primaryModeKey(), "RefreshRate", c.modeKeyRate);
    load();
    EXPECT_EQ(c.offered, offeredText(*model));
    ASSERT_GE(model->chosenIndex(), 0);
    EXPECT_EQ(c.chosen, model->offered(model->chosenIndex()));
  }
}

TEST_F(RefreshModelTest, AModeWithoutAListStillOffersDefaultAndOptimal) {
  emu::machine().registry().setText(HKEY_LOCAL_MACHINE, primaryModeKey(), "", "");
  emu::machine().registry().deleteKey(HKEY_LOCAL_MACHINE, emu::driverModeKey(DefaultMachine::kPrimaryNode, 8, 1024, 768));
  load();
  EXPECT_EQ("0 -1 75", offeredText(*model));
  EXPECT_STREQ("No rates are listed for this mode; only the adapter default and optimal are offered.", model->note());
}

TEST_F(RefreshModelTest, ApplyStoresAndSendsTheChosenRateAndRestoringPutsBackTheStoredChoice) {
  load();
  model->choose(4);
  ASSERT_TRUE(model->changed());
  kvpanel::Outcome applied = model->apply(*session);
  EXPECT_EQ(HAL_OK, applied.result);
  EXPECT_TRUE(applied.confirm);
  EXPECT_EQ(std::optional<std::string>("85"), hklmText(primaryModeKey(), "RefreshRate"));
  EXPECT_EQ(85, lastFrequency());

  kvpanel::Outcome restored = model->restore(*session);
  EXPECT_EQ(HAL_OK, restored.result);
  EXPECT_STREQ("The previous settings were restored: 75 Hz.", restored.text);
  EXPECT_EQ(std::optional<std::string>("75"), hklmText(primaryModeKey(), "RefreshRate"));
  EXPECT_EQ(75, lastFrequency());
}

TEST_F(RefreshModelTest, ChoosingOptimalSendsMinusOne) {
  load();
  model->choose(1);
  kvpanel::Outcome applied = model->apply(*session);
  EXPECT_TRUE(applied.confirm);
  EXPECT_EQ(-1, lastFrequency());
  EXPECT_EQ(std::optional<std::string>("-1"), hklmText(emu::driverDefaultKey(DefaultMachine::kPrimaryNode), "RefreshRate"));
}

TEST_F(RefreshModelTest, ARefusedRateIsSaidInWords) {
  load();
  model->choose(2);
  emu::machine().forceModeChangeResult(DISP_CHANGE_BADMODE);
  kvpanel::Outcome applied = model->apply(*session);
  emu::machine().forceModeChangeResult(std::nullopt);
  EXPECT_EQ(HAL_MODE_FAILED, applied.result);
  EXPECT_FALSE(applied.confirm);
  // Windows refuses every change here, so putting the previous choice back
  // is refused too (tried, and said); the machine_refused Wine case shows it
  // succeeding.
  EXPECT_STREQ("Windows refused 60 Hz; the display was not changed. Putting the stored choice back to 75 Hz failed "
               "too.", applied.text);
  EXPECT_EQ(75, lastFrequency());
}

// Reset waits for Apply; choosing a rate drops it.
TEST_F(RefreshModelTest, ResetInANormalBootIsPendingThenAppliesTheRateInEffectAgain) {
  load();
  model->choose(4);
  emu::machine().clearTrace();
  model->requestReset();
  EXPECT_TRUE(model->resetPending());
  EXPECT_TRUE(model->changed());
  EXPECT_EQ(3, model->chosenIndex());  // back to the stored choice
  EXPECT_EQ("", calls()) << "a pending Reset asked the library";
  model->choose(2);
  EXPECT_FALSE(model->resetPending());
  model->requestReset();
  kvpanel::Outcome reset = model->apply(*session);
  EXPECT_EQ(HAL_OK, reset.result);
  EXPECT_FALSE(reset.restart);
  EXPECT_FALSE(reset.confirm);
  EXPECT_STREQ("Reset removed the monitor geometry stored for this mode and applied 75 Hz again.", reset.text);
  EXPECT_EQ(75, lastFrequency());
  EXPECT_FALSE(model->resetPending());
}

// Kind 1 resolves the adapter default and optimal to a rate of its own: the
// outcome says which, and the page shows it while the keep dialog asks.
TEST_F(RefreshModelTest, OnKind1TheSpecialChoicesSayWhatTheyCameTo) {
  session->chooseDevice(1);
  for (int index : {1, 0}) {
    load();
    model->choose(index);
    kvpanel::Outcome applied = model->apply(*session);
    EXPECT_TRUE(applied.confirm);
    EXPECT_STREQ(index == 1 ? "Optimal: 60 Hz on this adapter." : "Adapter default: 60 Hz on this adapter.",
                 applied.text);
    EXPECT_EQ(60, model->inEffect());
    EXPECT_EQ(60, model->storedChoice());
    EXPECT_FALSE(model->changed());
  }
}

// While the keep dialog asks, the page shows the new rate in effect;
// restoring puts back the choice stored before.
TEST_F(RefreshModelTest, AfterApplyTheRateInEffectIsTheNewOne) {
  load();
  model->choose(4);
  model->apply(*session);
  EXPECT_EQ(85, model->inEffect());
  EXPECT_EQ(85, model->storedChoice());
  kvpanel::Outcome restored = model->restore(*session);
  EXPECT_STREQ("The previous settings were restored: 75 Hz.", restored.text);
  EXPECT_EQ(75, lastFrequency());
}

TEST_F(RefreshModelTest, InFailSafeBootShowsTheStoredRateAndOffersOnlyResetWhichNeedsARestart) {
  start(emu::failSafeMachine());
  load();
  EXPECT_EQ(HAL_SAFE_MODE, model->rateResult());
  EXPECT_EQ(75, model->storedChoice());  // the system's display settings
  EXPECT_EQ(0, model->offeredCount());
  EXPECT_FALSE(model->canChoose());
  EXPECT_TRUE(model->canReset());
  EXPECT_STREQ("In fail-safe mode the rate cannot be changed; Reset clears the stored refresh rate and geometry.",
               model->note());
  char text[96];
  kvpanel::TextWriter before(text, sizeof text);
  model->writeStored(before);
  EXPECT_STREQ("75 Hz", text);
  kvpanel::TextWriter inEffect(text, sizeof text);
  model->writeInEffect(inEffect);
  EXPECT_STREQ("not read in fail-safe boot", text);
  model->requestReset();
  kvpanel::Outcome reset = model->apply(*session);
  EXPECT_EQ(HAL_RESTART, reset.result);
  EXPECT_TRUE(reset.restart);
  EXPECT_STREQ(
      "The stored refresh rates and monitor geometry were cleared. Windows must restart for the reset to take effect.",
      reset.text);
  EXPECT_EQ(std::optional<std::string>("0"), hklmText(emu::driverDefaultKey(DefaultMachine::kPrimaryNode), "RefreshRate"));
  // Read again, the page shows what the reset left stored, not the system's
  // own setting that the library reports until the restart.
  model->load(*session);
  kvpanel::TextWriter after(text, sizeof text);
  model->writeStored(after);
  EXPECT_STREQ("cleared by Reset (Adapter default once Windows restarts)", text);
}

TEST_F(RefreshModelTest, WithoutAnAnsweringDriverNothingCanBeChosenOrReset) {
  const std::function<emu::MachineBuilder()> machines[] = {
      [] { return emu::MachineBuilder(); },
      [] { return emu::defaultMachine().bootMode(emu::BootMode::FailSafe); },
  };
  const char* notes[] = {"The driver does not answer: refresh rates are not available.",
                         "In fail-safe mode with no recorded driver the refresh rate cannot be changed or reset."};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(notes[i]);
    start(machines[i]());
    load();
    EXPECT_FALSE(model->canChoose());
    EXPECT_FALSE(model->canReset());
    EXPECT_EQ(0, model->offeredCount());
    EXPECT_STREQ(notes[i], model->note());
  }
}

}  // namespace
}  // namespace kvpanel_test
