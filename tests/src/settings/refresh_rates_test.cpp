// IMonitorSettings, refresh-rate part: the offered rates of both driver
// kinds, the stored choice and the rate in effect, where a chosen rate is
// stored and how the mode is re-applied, and the reset in normal and
// fail-safe boot.
#include "settings_fixture.h"

namespace settings_test {
namespace {

using Record = ReferenceDriver::ModeRecord;

// What GetRefreshRate answered.
struct RateReport {
  // GetRefreshRate's return code. The tests compare it together with both rates, because some
  // failures still fill in a rate: kind 2 without res0 gives HAL_FAIL with 75 in stored.
  HalResult result;
  LONG stored, inEffect;
  // Lets one EXPECT_EQ check the result and both rates, so a mismatch shows the full answer.
  bool operator==(const RateReport& o) const {
    return result == o.result && stored == o.stored && inEffect == o.inEffect;
  }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RateReport. Without it a failed comparison prints raw bytes.
void PrintTo(const RateReport& r, std::ostream* os) {
  *os << "{result " << r.result << ", stored " << r.stored << ", in effect " << r.inEffect << "}";
}

class RefreshRatesTest : public SettingsTest {
 protected:
  // Some tests call this again inside their loops to start a case afresh. Tests that call build()
  // instead do not pass through here and have to set the mode themselves.
  void SetUp() override {
    SettingsTest::SetUp();
    setMode(800, 600, 16, 60);
  }

  std::string defaultKey() const { return emu::driverDefaultKey(kNode); }
  // The depth comes first here, while setMode and Record take width and height first. Swapped
  // arguments still compile and simply name another key.
  std::string modeKey(uint32_t depth, uint32_t width, uint32_t height) const {
    return emu::driverModeKey(kNode, depth, width, height);
  }

  // EnumRefreshRates into a sentinel-filled array of 40 entries.
  std::vector<LONG> listRates(HalResult expectedResult = HAL_OK) {
    // 40 entries leave room behind the 34 allowed ones, so a write just past the limit hits a
    // sentinel instead of foreign memory.
    rates.assign(40, 0x5A5A5A5A);
    // The seed 0xEEEE is far above 34, so a call that leaves the count unwritten fails the limit
    // check below. An empty result from this helper therefore means that the call really stored 0.
    DWORD count = 0xEEEE;
    EXPECT_EQ(expectedResult, hal->EnumRefreshRates(&count, rates.data()));
    EXPECT_LE(count, DWORD(KVHAL_MAX_REFRESH_RATES));
    EXPECT_EQ(0x5A5A5A5A, rates[KVHAL_MAX_REFRESH_RATES]) << "nothing written past 34 entries";
    // The clamp to 40 keeps the end iterator inside the array even when the count was wrong or
    // never written.
    return std::vector<LONG>(rates.begin(), rates.begin() + std::min<DWORD>(count, 40));
  }

  // The bytes of a value; nothing when it is missing.
  std::optional<Bytes> dataOf(const std::string& path, const std::string& name) {
    // Returning an optional lets a missing value show up as a failed comparison, where
    // value(...)->data would dereference nothing.
    std::optional<emu::RegistryValue> stored = value(path, name);
    if (!stored) return std::nullopt;
    return stored->data;
  }

  RateReport getRate() {
    // 77 is a rate no test expects. An expected 0 thus proves that GetRefreshRate wrote the 0
    // itself.
    RateReport report = {0, 77, 77};
    report.result = hal->GetRefreshRate(&report.stored, &report.inEffect);
    return report;
  }

  // The one mode change made since the trace was cleared.
  DEVMODEA onlyModeChange() {
    // A test that makes several changes has to clear the trace before each one, or this count
    // fails. EXPECT is used because GoogleTest's ASSERT macros only work in functions returning
    // void.
    EXPECT_EQ(1u, emu::machine().modeChanges().size());
    // The zeroed structure lets the caller's own checks fail normally instead of reading the back
    // of an empty list.
    if (emu::machine().modeChanges().empty()) return DEVMODEA{};
    return *emu::machine().modeChanges().back().devMode;
  }

  std::vector<LONG> rates;
};

// ---------------------------------------------------------------------------
// EnumRefreshRates

TEST_F(RefreshRatesTest, Kind1ListsTheMatchingRecordsSorted) {
  useKind(ESC_KIND_8888);
  // Besides the mode's own records: another depth, another width, another
  // height.
  const std::vector<Record> table = {{800, 600, 16, 85}, {800, 600, 8, 72},  {800, 600, 16, 60},
                                     {640, 480, 16, 75}, {800, 480, 16, 100}, {800, 600, 16, 60}};
  std::vector<Record> many;
  // Rates run from 100 down to 61. The cut to 32 comes before the sorting: the first 32 records
  // hold 100 to 69, which are then listed as 69 to 100. Sorting first would have kept 61 to 92.
  for (int i = 0; i < 40; ++i) many.push_back({800, 600, 16, uint8_t(100 - i)});
  // Each list opens with 0 and -1, followed by the rates of the 800x600x16 records. Duplicates
  // stay, hence 60 twice. An answered vwp0 table with no records is final: crs0 is not asked, even
  // though it holds records here.
  struct Case {
    const char* label;
    std::function<void()> arrange;
    std::vector<LONG> expected;
    // Number of crs0 requests (command 4) expected; it is 1 only where vwp0 (command 26) goes
    // unanswered.
    size_t crs0Sent;
  } cases[] = {
      {"from vwp0", [&] { driver->modeTable.records = table; }, {0, -1, 60, 60, 85}, 0},
      {"vwp0 with count 0", [&] { driver->crsModeTable = ReferenceDriver::ModeTable{table, std::nullopt}; },
       {0, -1}, 0},
      {"from crs0 when vwp0 is not answered",
       [&] {
         driver->leaveUnanswered(26);
         driver->crsModeTable = ReferenceDriver::ModeTable{table, std::nullopt};
       },
       {0, -1, 60, 60, 85}, 1},
      {"at most 32 rates", [&] { driver->modeTable.records = many; },
       {0,  -1, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83,
        84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The cases share one driver, so the answers and both tables are put back before arrange runs.
    // Otherwise the unanswered command 26 of the third case would carry over into the fourth.
    driver->answerNormally(26);
    driver->modeTable = {};
    driver->crsModeTable.reset();
    c.arrange();
    // Without this, the crs0 request of the third case would still count in the fourth, which
    // expects none.
    emu::machine().clearTrace();
    EXPECT_EQ(c.expected, listRates());
    EXPECT_EQ(c.crs0Sent, sent(4).size());
    // ASSERT, because the lines below dereference the optional. A failure here also skips the
    // remaining cases.
    ASSERT_TRUE(driver->lastViewportModeRequest);
    EXPECT_EQ(0, driver->lastViewportModeRequest->refresh) << "vwp0 asks with refresh 0";
    EXPECT_EQ(16, driver->lastViewportModeRequest->depth);
  }
}

// An unanswered table differs from an empty one: with both requests unanswered the call fails and
// stores count 0, while an empty vwp0 table still succeeds with 0 and -1.
TEST_F(RefreshRatesTest, Kind1FailsWhenNeitherTableIsAnswered) {
  useKind(ESC_KIND_8888);
  driver->leaveUnanswered(26);
  driver->leaveUnanswered(4);
  EXPECT_TRUE(listRates(HAL_FAIL).empty());
}

// There is no useKind call here: the fixture starts out with kind 2, and the other kind 2 tests
// that do not choose a kind rely on that too.
TEST_F(RefreshRatesTest, Kind2ParsesTheModeKeysList) {
  std::string forty;
  for (int i = 1; i <= 40; ++i) forty += (i > 1 ? "," : "") + std::to_string(i);
  // The limit of 32 counts the numbers from the text, not the leading 0 and -1, which makes 34
  // entries at most. Kind 2 keeps the order of the text, so 1 to 32 remain and "85,60" is not
  // sorted.
  std::vector<LONG> first32 = {0, -1};
  for (int i = 1; i <= 32; ++i) first32.push_back(i);
  // An empty field is not skipped: "60,,75" yields a 0 between the two rates, which takes up an
  // entry of its own.
  struct Case {
    const char* label;
    std::string text;
    std::vector<LONG> expected;
  } cases[] = {
      {"three numbers", "60,75,85", {0, -1, 60, 75, 85}},
      {"unsorted", "85,60", {0, -1, 85, 60}},
      {"two commas side by side", "60,,75", {0, -1, 60, 0, 75}},
      {"a blank after a comma", "60, 75", {0, -1, 60, 75}},
      {"one number", "72", {0, -1, 72}},
      {"at most 32 numbers", forty, first32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Every case writes the same key again, so the new text replaces that of the case before.
    emu::addDriverModeKey(registry(), kNode, 16, 800, 600, c.text);
    EXPECT_EQ(c.expected, listRates());
  }
}

TEST_F(RefreshRatesTest, Kind2FallsBackOnTheDepth8KeyOnlyWhenTheModeKeyOpens) {
  struct Case {
    const char* label;
    std::optional<std::string> modeKeyText;  // "<none>": no mode key
    std::optional<std::string> depth8Text;
    std::vector<LONG> expected;
  } cases[] = {
      {"mode key with an empty value", std::string(""), std::string("56,60"), {0, -1, 56, 60}},
      {"mode key without a value", std::nullopt, std::string("56,60"), {0, -1, 56, 60}},
      {"mode key missing: depth 8 not read", std::string("<none>"), std::string("56,60"), {}},
      {"neither lists a rate", std::nullopt, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new machine per case, since a mode key left by an earlier case would spoil the one that
    // needs it missing. The mode is lost with the old machine and is set again.
    build(emu::MachineBuilder());
    setMode(800, 600, 16, 60);
    // An empty optional compares unequal to any string, so nullopt still creates the key, only
    // without a value.
    if (c.modeKeyText != std::string("<none>")) emu::addDriverModeKey(registry(), kNode, 16, 800, 600, c.modeKeyText);
    emu::addDriverModeKey(registry(), kNode, 8, 800, 600, c.depth8Text);
    // Finding no rates is a success for kind 2, with a count of 0. Not even 0 and -1 are listed
    // then, unlike kind 1 with an empty table.
    EXPECT_EQ(c.expected, listRates(HAL_OK));
  }
}

// The viewport (1024x768) differs from the desktop mode (800x600x16); the
// offered rates are those of the desktop mode.
TEST_F(RefreshRatesTest, EnumRefreshRatesLooksAtTheDesktopModeNotTheViewport) {
  struct Case {
    const char* label;
    int kind;
    // The lambdas reach the driver and registry through the test object when they run, so they act
    // on the ones that exist after the SetUp call in the loop.
    std::function<void()> arrange;
  } cases[] = {
      {"kind 1: vwp0 asked for and matched by the desktop mode", ESC_KIND_8888,
       [&] { driver->modeTable.records = {{1024, 768, 16, 75}, {800, 600, 16, 85}, {1024, 768, 16, 70},
                                          {800, 600, 16, 60}}; }},
      {"kind 2: the desktop mode's key", ESC_KIND_8889,
       [&] {
         emu::addDriverModeKey(registry(), kNode, 16, 800, 600, std::string("60,85"));
         emu::addDriverModeKey(registry(), kNode, 16, 1024, 768, std::string("70,75"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    useKind(c.kind);
    driver->viewportWidth = 1024;
    driver->viewportHeight = 768;
    c.arrange();
    // The viewport's rates would be 70 and 75, so the list itself tells which mode was looked up.
    // For kind 1 the records come as 85, 60 and must also be sorted.
    EXPECT_EQ((std::vector<LONG>{0, -1, 60, 85}), listRates());
    if (c.kind != ESC_KIND_8888) continue;
    ASSERT_TRUE(driver->lastViewportModeRequest);
    EXPECT_EQ(800u, driver->lastViewportModeRequest->width);
    EXPECT_EQ(600u, driver->lastViewportModeRequest->height);
    EXPECT_EQ(16, driver->lastViewportModeRequest->depth);
  }
}

TEST_F(RefreshRatesTest, NoEscapeKindFails) {
  // Escape number 0 stands for no driver kind. The call must fail and still store a count of 0.
  hal->escapeNumber = 0;
  EXPECT_TRUE(listRates(HAL_FAIL).empty());
}

// ---------------------------------------------------------------------------
// GetRefreshRate

TEST_F(RefreshRatesTest, GetRefreshRateOfKind1ReportsTheRateInEffectForAStoredRate) {
  // For kind 1 a stored positive rate is not reported back: with 75 stored and 60 in effect, the
  // answer is 60 for both. Only -1 and 0 come through as stored, and a missing value reads as 0.
  struct Case {
    const char* label;
    std::optional<std::string> stored;
    RateReport expected;
  } cases[] = {
      {"stored 75", std::string("75"), {HAL_OK, 60, 60}},
      {"stored -1", std::string("-1"), {HAL_OK, -1, 60}},
      {"stored 0", std::string("0"), {HAL_OK, 0, 60}},
      {"nothing stored", std::nullopt, {HAL_OK, 0, 60}},
  };
  useKind(ESC_KIND_8888);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    registry().deleteValue(HKEY_LOCAL_MACHINE, defaultKey(), "RefreshRate");
    if (c.stored) registry().setText(HKEY_LOCAL_MACHINE, defaultKey(), "RefreshRate", *c.stored);
    EXPECT_EQ(c.expected, getRate());
  }
  // Command 24 is res0, the source of the rate in effect. Without it both outputs are set to 0
  // rather than left alone.
  driver->leaveUnanswered(24);
  EXPECT_EQ((RateReport{HAL_FAIL, 0, 0}), getRate());
}

TEST_F(RefreshRatesTest, GetRefreshRateOfKind2ReportsTheStoredRateOfTheViewportMode) {
  // The viewport is set apart from the 800x600 desktop mode so that the two mode keys differ and
  // the answer shows which one was read.
  driver->viewportWidth = 1024;
  driver->viewportHeight = 768;
  // The stored rate is looked up in the viewport's mode key, then in the driver-wide key, and is 0
  // when neither has one. Kind 2 reports it as stored, here 75 while 60 is in effect. It is also
  // filled in when res0 fails; only the rate in effect becomes 0.
  struct Case {
    const char* label;
    std::function<void()> arrange;
    RateReport expected;
  } cases[] = {
      {"the mode key's rate",
       [&] { registry().setText(HKEY_LOCAL_MACHINE, modeKey(16, 1024, 768), "RefreshRate", "75"); },
       {HAL_OK, 75, 60}},
      {"the driver-wide choice when the mode has none",
       [&] { registry().setText(HKEY_LOCAL_MACHINE, defaultKey(), "RefreshRate", "-1"); }, {HAL_OK, -1, 60}},
      {"the driver-wide choice when the mode key has no rate",
       [&] {
         registry().createKey(HKEY_LOCAL_MACHINE, modeKey(16, 1024, 768));
         registry().setText(HKEY_LOCAL_MACHINE, defaultKey(), "RefreshRate", "-1");
       },
       {HAL_OK, -1, 60}},
      {"the desktop mode's key is not the one read",
       [&] { registry().setText(HKEY_LOCAL_MACHINE, modeKey(16, 800, 600), "RefreshRate", "75"); },
       {HAL_OK, 0, 60}},
      {"res0 not answered",
       [&] {
         registry().setText(HKEY_LOCAL_MACHINE, modeKey(16, 1024, 768), "RefreshRate", "75");
         driver->leaveUnanswered(24);
       },
       {HAL_FAIL, 75, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Undoes what the previous case stored or switched off, as all cases run on one machine.
    // Removing the whole Modes branch covers the keys of both resolutions.
    registry().deleteKey(HKEY_LOCAL_MACHINE, emu::driverClassKey(kNode) + "\\Modes");
    registry().deleteValue(HKEY_LOCAL_MACHINE, defaultKey(), "RefreshRate");
    driver->answerNormally(24);
    c.arrange();
    EXPECT_EQ(c.expected, getRate());
  }
}

TEST_F(RefreshRatesTest, GetRefreshRateInFailSafeBootReadsTheDisplaySettings) {
  struct Case {
    const char* label;
    std::optional<std::string> refreshRate;
    LONG stored;
  } cases[] = {{"stored 72", std::string("72"), 72}, {"no RefreshRate", std::nullopt, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // In this boot mode the answer comes from the registry alone: no escape is sent, the rate in
    // effect is 0, and HAL_SAFE_MODE is returned even when nothing is stored.
    build(emu::MachineBuilder().bootMode(emu::BootMode::FailSafe));
    emu::setDisplaySettings(registry(), c.refreshRate, std::string("800,600"), std::string("16"));
    EXPECT_EQ((RateReport{HAL_SAFE_MODE, c.stored, 0}), getRate());
    EXPECT_TRUE(emu::machine().escapes().empty());
  }
  // Still the fail-safe machine of the last case, now without the branch that holds the display
  // settings.
  registry().deleteKey(HKEY_LOCAL_MACHINE, "Config");
  EXPECT_EQ((RateReport{HAL_SAFE_MODE, 0, 0}), getRate());
}

// ---------------------------------------------------------------------------
// SetRefreshRate

TEST_F(RefreshRatesTest, SetRefreshRateOfKind1StoresPerResolutionAndAsTheLastChoice) {
  useKind(ESC_KIND_8888);
  driver->viewportWidth = 1024;
  driver->viewportHeight = 768;
  // An older choice, so that the check for 75 below proves an overwrite and not just a first
  // write.
  registry().setText(HKEY_LOCAL_MACHINE, defaultKey(), "RefreshRate", "85");
  ASSERT_EQ(HAL_OK, hal->SetRefreshRate(75));
  // The second argument of textBlock is the length of the data. SetRefreshRate writes 16 bytes,
  // whereas setText stores "85" as 3, the digits and the terminator.
  EXPECT_EQ(textBlock("75", 16), value(defaultKey(), "KVDrv1024x768")->data);
  EXPECT_EQ(textBlock("75", 16), value(defaultKey(), "RefreshRate")->data);
  DEVMODEA mode = onlyModeChange();
  EXPECT_EQ(156, mode.dmSize);
  // ChangeDisplaySettings uses only the members flagged in dmFields, so the zero width, height and
  // depth checked below do not ask for a mode of that size.
  EXPECT_EQ(0x400000u, mode.dmFields) << "only the display frequency";
  EXPECT_EQ(75u, mode.dmDisplayFrequency);
  EXPECT_EQ(0u, mode.dmPelsWidth | mode.dmPelsHeight | mode.dmBitsPerPel);
  EXPECT_EQ(DWORD(CDS_UPDATEREGISTRY), emu::machine().modeChanges()[0].flags);
  EXPECT_EQ(75, driver->refreshInEffect);

  emu::machine().clearTrace();
  // Rate 0 removes the resolution's own value but keeps the last choice at 75. The mode is still
  // re-applied, with frequency 0.
  ASSERT_EQ(HAL_OK, hal->SetRefreshRate(0));
  EXPECT_FALSE(value(defaultKey(), "KVDrv1024x768"));
  EXPECT_EQ(textBlock("75", 16), value(defaultKey(), "RefreshRate")->data) << "RefreshRate is not touched";
  EXPECT_EQ(0u, onlyModeChange().dmDisplayFrequency);
}

// The mode key is named by the viewport's width and height and the desktop
// mode's depth (800x600x16); the other resolution's key is left alone.
TEST_F(RefreshRatesTest, SetRefreshRateOfKind2StoresInTheModeKeyOrDriverWide) {
  struct Case {
    const char* label;
    std::function<void()> arrange;
    // The mode key that must receive the rate, and the one that must keep its 85.
    std::string named, untouched;
  } cases[] = {
      {"viewport as the mode", [] {}, modeKey(16, 800, 600), modeKey(16, 1024, 768)},
      {"viewport 1024x768", [this] { driver->viewportWidth = 1024, driver->viewportHeight = 768; },
       modeKey(16, 1024, 768), modeKey(16, 800, 600)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Brings back the default viewport and empty keys; the second case changes the viewport again
    // in arrange.
    SetUp();
    c.arrange();
    emu::addDriverModeKey(registry(), kNode, 16, 800, 600, std::string("60,75"));
    emu::addDriverModeKey(registry(), kNode, 16, 1024, 768, std::string("60,75"));
    // A marker that differs from the rate set below, so a write to the wrong key would show.
    registry().setText(HKEY_LOCAL_MACHINE, c.untouched, "RefreshRate", "85");
    ASSERT_EQ(HAL_OK, hal->SetRefreshRate(75));
    EXPECT_EQ(textBlock("75", 16), dataOf(c.named, "RefreshRate"));
    EXPECT_FALSE(value(defaultKey(), "RefreshRate")) << "Default is not touched";
    EXPECT_EQ(75u, onlyModeChange().dmDisplayFrequency);

    emu::machine().clearTrace();
    // The choice -1 goes to the driver-wide key, and the mode's own rate has to be deleted with
    // it: GetRefreshRate reads the mode key first and would otherwise go on reporting 75.
    EXPECT_EQ(HAL_OK, hal->SetRefreshRate(-1));
    EXPECT_EQ(textBlock("-1", 16), dataOf(defaultKey(), "RefreshRate"));
    EXPECT_FALSE(value(c.named, "RefreshRate"));
    // -1 converted to the unsigned frequency field.
    EXPECT_EQ(0xFFFFFFFFu, onlyModeChange().dmDisplayFrequency);
    EXPECT_EQ(textBlock("85", 3), dataOf(c.untouched, "RefreshRate")) << "the other resolution's key is not touched";
  }
}

// The rate is stored although the system only accepts the change after a restart, so the choice is
// in the registry by the time of that restart.
TEST_F(RefreshRatesTest, SetRefreshRateReturnsTheSystemsAnswerAfterStoring) {
  useKind(ESC_KIND_8888);
  emu::machine().forceModeChangeResult(DISP_CHANGE_RESTART);
  EXPECT_EQ(HAL_RESTART, hal->SetRefreshRate(72));
  EXPECT_EQ("72", value(defaultKey(), "RefreshRate")->text());
  emu::machine().forceModeChangeResult(DISP_CHANGE_BADMODE);
  EXPECT_EQ(HAL_MODE_FAILED, hal->SetRefreshRate(72));
}

TEST_F(RefreshRatesTest, SetRefreshRateWithoutKeysOrKind) {
  // With the driver's key gone the rate cannot be stored, yet the mode change goes ahead and the
  // key is not created anew.
  registry().deleteKey(HKEY_LOCAL_MACHINE, emu::driverClassKey(kNode));
  EXPECT_EQ(HAL_OK, hal->SetRefreshRate(75)) << "missing keys do not stop the mode change";
  EXPECT_EQ(1u, emu::machine().modeChanges().size());
  EXPECT_FALSE(registry().keyExists(HKEY_LOCAL_MACHINE, emu::driverClassKey(kNode)));
  // Drops the mode change of the first half, so that the empty trace below speaks only for the
  // call without a kind.
  emu::machine().clearTrace();
  hal->escapeNumber = 0;
  EXPECT_EQ(HAL_FAIL, hal->SetRefreshRate(75));
  EXPECT_TRUE(emu::machine().modeChanges().empty());
  EXPECT_EQ(0, emu::machine().callCount("RegSetValueExA"));
  EXPECT_TRUE(emu::machine().trace().empty()) << "no kind: nothing is asked\n" << emu::machine().actionsText();
}

// ---------------------------------------------------------------------------
// ResetRefreshRate

TEST_F(RefreshRatesTest, ResetRemovesTheGeometryOfTheRateInEffectAndAppliesARate) {
  // With 85 in effect, the value ending in @85 goes and the one ending in @60 stays. Kind 1 keeps
  // these values in the driver-wide key with the resolution in the name; kind 2 keeps them in the
  // mode key of depth 8, although the mode has depth 16. The rate then applied is 85, except on
  // Windows 95 build 950, where it is 0.
  struct Case {
    const char* label;
    emu::WindowsVersion version;
    int kind;
    std::string key, removed, kept;
    DWORD frequency;
  } cases[] = {
      {"Windows 95 build 950, kind 1", emu::WindowsVersion::windows95(), ESC_KIND_8888, emu::driverDefaultKey(kNode),
       "KVDrv800x600@85", "KVDrv800x600@60", 0},
      {"Windows 98, kind 1", emu::WindowsVersion::windows98(), ESC_KIND_8888, emu::driverDefaultKey(kNode),
       "KVDrv800x600@85", "KVDrv800x600@60", 85},
      {"Windows 95 OSR2, kind 2", emu::WindowsVersion::windows95Osr2(), ESC_KIND_8889,
       emu::driverModeKey(kNode, 8, 800, 600), "KVDrv@85", "KVDrv@60", 85},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    build(emu::MachineBuilder().version(c.version));
    // The rate differs from the 60 of SetUp, so that 60 can serve as the value that must be kept.
    setMode(800, 600, 16, 85);
    useKind(c.kind);
    registry().setText(HKEY_LOCAL_MACHINE, c.key, c.removed, "mon0,1,2,3,4");
    registry().setText(HKEY_LOCAL_MACHINE, c.key, c.kept, "mon0,1,2,3,4");
    EXPECT_EQ(HAL_OK, hal->ResetRefreshRate());
    EXPECT_FALSE(value(c.key, c.removed));
    EXPECT_TRUE(value(c.key, c.kept));
    EXPECT_EQ(c.frequency, onlyModeChange().dmDisplayFrequency);
  }
}

// The rate in effect is part of the name of the value to remove. When res0 does not deliver it,
// the reset stops before it deletes a value or changes the mode.
TEST_F(RefreshRatesTest, ResetWithoutRes0LeavesEverything) {
  useKind(ESC_KIND_8888);
  registry().setText(HKEY_LOCAL_MACHINE, defaultKey(), "KVDrv800x600@60", "mon0,1,2,3,4");
  driver->leaveUnanswered(24);
  EXPECT_EQ(HAL_FAIL, hal->ResetRefreshRate());
  EXPECT_TRUE(value(defaultKey(), "KVDrv800x600@60"));
  EXPECT_TRUE(emu::machine().modeChanges().empty());
}

// The resolution in the value names is the viewport's, or the mode in
// effect's when the driver does not report a viewport.
TEST_F(RefreshRatesTest, ResetNamesTheViewportResolution) {
  struct Case {
    const char* label;
    std::function<void()> arrange;
    std::string resolution;
  } cases[] = {
      {"the driver's viewport", [this] { driver->viewportWidth = 1024, driver->viewportHeight = 768; }, "1024x768"},
      {"command 10 not answered: the mode in effect", [this] { driver->leaveUnanswered(10); }, "800x600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    useKind(ESC_KIND_8888);
    c.arrange();
    // Named with the 60 that SetUp put in effect; only the resolution part varies between the
    // cases.
    registry().setText(HKEY_LOCAL_MACHINE, defaultKey(), "KVDrv" + c.resolution + "@60", "mon0,1,2,3,4");
    EXPECT_EQ(HAL_OK, hal->ResetRefreshRate());
    EXPECT_FALSE(value(defaultKey(), "KVDrv" + c.resolution + "@60"));
    auto stored = value(defaultKey(), "KVDrv" + c.resolution);
    ASSERT_TRUE(stored) << "SetRefreshRate(60) stores under the same resolution";
    EXPECT_EQ(textBlock("60", 16), stored->data);
    EXPECT_EQ(60u, onlyModeChange().dmDisplayFrequency);
  }
}

// "Resolution" is scanned as "%d,%d": blanks may lead each number but not
// the comma. The values left show which width and height were used.
TEST_F(RefreshRatesTest, ResetInFailSafeBootClearsTheStoredResolutionsValues) {
  // In the second case %d reads 800, then the blank fails to match the comma and the scan stops.
  // The height stays 0, so the names cleared are those of 800x0.
  struct Case {
    const char* label;
    std::string resolution;
    uint32_t width, height;
  } cases[] = {
      {"800,600", "800,600", 800, 600},
      {"a blank before the comma ends the scan", "800 ,600", 800, 0},
      {"blanks before each number", " 800, 600", 800, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    build(emu::MachineBuilder().bootMode(emu::BootMode::FailSafe));
    emu::setDisplaySettings(registry(), std::string("85"), c.resolution, std::string("16"));
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    const std::string modes16 = modeKey(16, c.width, c.height), modes8 = modeKey(8, c.width, c.height);
    // The cleared rates run from @0 to @255. The seeds sit at both ends, inside and just past the
    // range, and KVDrv640x480 stands for another resolution.
    for (const std::string& name : {"KVDrv" + size, "KVDrv" + size + "@0", "KVDrv" + size + "@85",
                                    "KVDrv" + size + "@255", "KVDrv" + size + "@256", std::string("KVDrv640x480"),
                                    std::string("RefreshRate")})
      registry().setText(HKEY_LOCAL_MACHINE, defaultKey(), name, "85");
    // KVDrv@85 must survive in this key, because the values with a rate are cleared in the depth 8
    // key only.
    for (const std::string& name : {"KVDrv" + size, std::string("RefreshRate"), std::string("KVDrv@85")})
      registry().setText(HKEY_LOCAL_MACHINE, modes16, name, "85");
    for (const char* name : {"KVDrv@0", "KVDrv@85", "KVDrv@255", "KVDrv@256", "RefreshRate"})
      registry().setText(HKEY_LOCAL_MACHINE, modes8, name, "85");
    emu::machine().clearTrace();

    // The recovery works on the registry alone and asks for a restart instead of re-applying a
    // mode.
    EXPECT_EQ(HAL_RESTART, hal->ResetRefreshRate());
    EXPECT_TRUE(emu::machine().escapes().empty());
    EXPECT_TRUE(emu::machine().modeChanges().empty());
    // Exactly two bytes, not the 16-byte block that SetRefreshRate writes.
    EXPECT_EQ(Bytes({'0', 0}), dataOf(defaultKey(), "RefreshRate")) << "the digit and its terminator";
    EXPECT_EQ((std::vector<std::string>{"KVDrv" + size + "@256", "KVDrv640x480", "RefreshRate"}),
              registry().valueNames(HKEY_LOCAL_MACHINE, defaultKey()));
    EXPECT_EQ((std::vector<std::string>{"KVDrv@85"}), registry().valueNames(HKEY_LOCAL_MACHINE, modes16))
        << "the mode's stored choice does not survive the recovery";
    EXPECT_EQ((std::vector<std::string>{"KVDrv@256", "RefreshRate"}),
              registry().valueNames(HKEY_LOCAL_MACHINE, modes8));
    // Driver-wide key: the resolution's value, then @0 to @255. Depth 16 key: the resolution's
    // value and RefreshRate. Depth 8 key: @0 to @255. That makes 515 deletions, tried whether or
    // not the value exists.
    EXPECT_EQ(1 + 256 + 2 + 256, emu::machine().callCount("RegDeleteValueA"));
  }
}

// With nothing to clear, the recovery still answers HAL_RESTART, and it must neither create the
// missing keys nor write or delete a value.
TEST_F(RefreshRatesTest, ResetInFailSafeBootWithoutAnyKey) {
  struct Case {
    const char* label;
    std::function<void()> arrange;
  } cases[] = {
      {"no keys at all", [this] { registry().deleteKey(HKEY_LOCAL_MACHINE, emu::driverClassKey(kNode)); }},
      {"no display settings either", [this] {
         registry().deleteKey(HKEY_LOCAL_MACHINE, emu::driverClassKey(kNode));
         registry().deleteKey(HKEY_LOCAL_MACHINE, "Config");
       }},
      {"no driver node recorded", [this] { hal->DriverNode[0] = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    build(emu::MachineBuilder().bootMode(emu::BootMode::FailSafe));
    emu::setDisplaySettings(registry(), std::string("85"), std::string("800,600"), std::string("16"));
    // Has to follow build, since it changes the new machine's registry or the new hal object, and
    // precede clearTrace, so that only the reset itself is counted.
    c.arrange();
    emu::machine().clearTrace();
    EXPECT_EQ(HAL_RESTART, hal->ResetRefreshRate());
    EXPECT_EQ(0, emu::machine().callCount("RegCreateKeyA"));
    EXPECT_EQ(0, emu::machine().callCount("RegSetValueExA") + emu::machine().callCount("RegDeleteValueA"));
  }
}

// The pointers are checked before anything else: no driver or registry call is made, and the valid
// output keeps its 5. Later failures differ, as they set the outputs to 0.
TEST_F(RefreshRatesTest, NullOutputsFailAndAskNothing) {
  DWORD count = 5;
  LONG rate = 5;
  EXPECT_EQ(HAL_FAIL, hal->EnumRefreshRates(nullptr, &rate));
  EXPECT_EQ(HAL_FAIL, hal->EnumRefreshRates(&count, nullptr));
  EXPECT_EQ(HAL_FAIL, hal->GetRefreshRate(&rate, nullptr));
  EXPECT_EQ(HAL_FAIL, hal->GetRefreshRate(nullptr, &rate));
  EXPECT_EQ(5u, count);
  EXPECT_EQ(5, rate);
  EXPECT_TRUE(emu::machine().trace().empty()) << emu::machine().actionsText();
}

}  // namespace
}  // namespace settings_test
