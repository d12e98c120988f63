// IViewport: the resolution list from the "vwp0" table, the viewport size
// with its stored value and its fall-backs on the desktop mode, and the
// viewport origin.
#include "settings_fixture.h"

namespace settings_test {
namespace {

using Record = ReferenceDriver::ModeRecord;

// Adds to the fixture an output array with sentinels, the expected "vpd0" packets and the path of
// the key that holds the stored viewport size.
class ViewportTest : public SettingsTest {
 protected:
  std::string defaultKey() const { return emu::driverDefaultKey(kNode); }

  // EnumResolutions into a sentinel-filled array, as "WxH" texts.
  std::vector<std::string> listResolutions(HalResult expectedResult) {
    // Neither zero nor a plausible size, so an entry the call wrote, one it cleared and one it
    // never touched can be told apart.
    for (ResolutionRecord& record : records) record = {0xEEEEEEEE, 0xEEEEEEEE};
    count = 0xEEEEEEEE;
    EXPECT_EQ(expectedResult, hal->EnumResolutions(&count, records.data()));
    std::vector<std::string> listed;
    // The second bound matters when a call leaves the sentinel in `count`: the loop then ends with
    // the array and does not run on for billions of entries.
    for (DWORD i = 0; i < count && i < records.size(); ++i)
      listed.push_back(std::to_string(records[i].Width) + "x" + std::to_string(records[i].Height));
    return listed;
  }

  // The "vpd0" packet of a command with its two values.
  static Bytes vpd0(uint8_t command, uint32_t first, uint32_t second) {
    // Twenty bytes: command, status, tag and two values of four bytes each. The values start at
    // offsets 12 and 16, where putU32 fills them in.
    Bytes packet = {/* command */ command, 0, 0, 0,
                    /* status */ 0, 0, 0, 0,
                    /* tag */ 'v', 'p', 'd', '0',
                    /* first */ 0, 0, 0, 0,
                    /* second */ 0, 0, 0, 0};
    putU32(packet, 12, first);
    putU32(packet, 16, second);
    return packet;
  }

  // A member, so a test can still inspect the reported count after listResolutions has returned
  // the texts.
  DWORD count = 0;
  // Four entries more than the limit, which gives a write past the list a place inside the vector
  // where it can be seen.
  std::vector<ResolutionRecord> records = std::vector<ResolutionRecord>(KVHAL_MAX_RESOLUTIONS + 4);
};

TEST_F(ViewportTest, EnumResolutionsMergesAndSortsTheTable) {
  // In the first case five records shrink to three sizes. In the last one 65536 + 640 cut to 16
  // bits would be 640 and list a false 640x480, while 65535 is the largest side that still fits.
  struct Case {
    const char* label;
    std::vector<Record> table;
    std::vector<std::string> expected;
  } cases[] = {
      {"records differing in depth or refresh merge",
       {{800, 600, 8, 60}, {800, 600, 8, 75}, {640, 480, 16, 60}, {1024, 768, 8, 60}, {640, 480, 8, 60}},
       {"640x480", "800x600", "1024x768"}},
      {"smaller height first, then smaller width",
       {{1280, 864, 8, 60}, {1152, 864, 8, 60}, {1280, 720, 8, 60}},
       {"1280x720", "1152x864", "1280x864"}},
      {"one record", {{1600, 1200, 32, 85}}, {"1600x1200"}},
      {"sizes beyond 16 bits are skipped, not folded into another",
       {{65536 + 640, 480, 8, 60}, {640, 65536 + 480, 8, 60}, {65535, 65535, 8, 60}},
       {"65535x65535"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    driver->modeTable.records = c.table;
    EXPECT_EQ(c.expected, listResolutions(HAL_OK));
    // The entry right behind the list must keep its sentinel, also when the table held more
    // records than the list has sizes.
    EXPECT_EQ(0xEEEEEEEEu, records[c.expected.size()].Width) << "nothing written past the list";
  }
}

TEST_F(ViewportTest, EnumResolutionsAsksForTheModeInEffectWithTheRefreshInEffect) {
  setMode(1024, 768, 32, 75);
  // Differs from the 75 Hz of the desktop mode on purpose: the request below must carry 72, the
  // rate the driver reports, and not the rate of the mode.
  driver->refreshInEffect = 72;
  driver->modeTable.records = {{1024, 768, 32, 75}};
  listResolutions(HAL_OK);
  ASSERT_TRUE(driver->lastViewportModeRequest);
  EXPECT_EQ(1024u, driver->lastViewportModeRequest->width);
  EXPECT_EQ(768u, driver->lastViewportModeRequest->height);
  EXPECT_EQ(32, driver->lastViewportModeRequest->depth);
  EXPECT_EQ(72, driver->lastViewportModeRequest->refresh);
  EXPECT_EQ(2u, emu::machine().escapes().size()) << "res0, then vwp0";
}

TEST_F(ViewportTest, EnumResolutionsNeverListsMoreThan256) {
  struct Case {
    const char* label;
    std::optional<uint32_t> reportedCount;
  } cases[] = {{"256 distinct records", std::nullopt}, {"a count above 256", 5000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    driver->modeTable.records.clear();
    // Widths 640 to 895 at one height are 256 different sizes, so nothing merges and the last one
    // listed is 895x480.
    for (uint32_t i = 0; i < 256; ++i) driver->modeTable.records.push_back({640 + i, 480, 8, 60});
    // In the second case the driver claims 5000 records, and the list must still end at 256.
    driver->modeTable.reportedCount = c.reportedCount;
    std::vector<std::string> listed = listResolutions(HAL_OK);
    ASSERT_EQ(256u, listed.size());
    EXPECT_EQ("640x480", listed.front());
    EXPECT_EQ("895x480", listed.back());
    EXPECT_EQ(0xEEEEEEEEu, records[256].Width);
  }
}

TEST_F(ViewportTest, EnumResolutionsFailsWithoutATable) {
  struct Case {
    const char* label;
    // Run after build(), which replaces both the driver and the object. The lambdas capture `this`
    // and so reach the new ones.
    std::function<void()> arrange;
    size_t escapesSent;
  } cases[] = {
      {"table with count 0", [this] { driver->modeTable.records.clear(); }, 2},
      {"res0 not answered", [this] { driver->leaveUnanswered(24); }, 1},
      {"vwp0 not answered", [this] { driver->leaveUnanswered(26); }, 2},
      {"vwp0 refused", [this] { driver->answerWithStatus(26, 0x4000); }, 2},
      {"a new object", [this] { hal->escapeNumber = 0; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    build(emu::MachineBuilder());
    driver->modeTable.records = {{800, 600, 16, 60}};
    c.arrange();
    // On failure the count and the first record read as zero, not as the sentinel, so the outputs
    // are cleared and not merely left alone.
    EXPECT_TRUE(listResolutions(HAL_FAIL).empty());
    EXPECT_EQ(0u, count);
    EXPECT_EQ(0u, records[0].Width);
    EXPECT_EQ(0u, records[0].Height);
    // The number shows where the call stopped: no escape with escape number 0, one when res0
    // fails, two when the answer to vwp0 is missing, refused or empty.
    EXPECT_EQ(c.escapesSent, emu::machine().escapes().size()) << "no crs0 retry";
  }
}

// On the 800x600 mode: a size that differs in its height or in its width.
TEST_F(ViewportTest, SetViewportSizeStoresASizeThatDiffersFromTheMode) {
  // Each size shares one side with the mode, so a comparison that looked at the width alone or the
  // height alone would take one of them for the mode and store nothing.
  struct Case {
    DWORD width, height;
    const char* content;
  } cases[] = {{800, 480, "vpd0,800,480"}, {640, 600, "vpd0,640,600"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    build(emu::MachineBuilder());
    ASSERT_EQ(HAL_OK, hal->SetViewportSize(c.width, c.height));
    ASSERT_EQ(1u, sent(11).size());
    EXPECT_EQ("", emu::hexDiff(vpd0(11, c.width, c.height), sent(11)[0]));
    EXPECT_EQ(c.width, driver->viewportWidth);
    EXPECT_EQ(c.height, driver->viewportHeight);
    auto stored = value(defaultKey(), "KVDrvViewportSize");
    ASSERT_TRUE(stored);
    EXPECT_EQ(DWORD(REG_SZ), stored->type);
    // The data is compared as a full block of 64 bytes, so the zeros behind the text count too.
    EXPECT_EQ("", emu::hexDiff(textBlock(c.content, 64), stored->data));
    EXPECT_EQ(0, emu::machine().callCount("RegDeleteValueA"));
    // When the driver accepts the size, the desktop mode stays as it is.
    EXPECT_TRUE(emu::machine().modeChanges().empty());
  }
}

TEST_F(ViewportTest, SetViewportSizeWritesTheTwelveCharactersAndZerosTo64Bytes) {
  // The mode has to differ from 800x600, the size set next; for an equal size the value would be
  // deleted and not written.
  setMode(1024, 768, 16, 60);
  ASSERT_EQ(HAL_OK, hal->SetViewportSize(800, 600));
  EXPECT_EQ((std::vector<std::string>{"RegSetValueExA(HKLM\\" + defaultKey() + ",\"KVDrvViewportSize\",REG_SZ,64)=0"}),
            emu::machine().actions("RegSetValueExA"));
  EXPECT_EQ("", emu::hexDiff(textBlock("vpd0,800,600", 64), value(defaultKey(), "KVDrvViewportSize")->data));
}

TEST_F(ViewportTest, SetViewportSizeOfTheModeDeletesTheStoredSize) {
  // A size left by an earlier call. Setting the size of the mode must remove it, or the registry
  // would go on naming 640x480.
  registry().setText(HKEY_LOCAL_MACHINE, defaultKey(), "KVDrvViewportSize", "vpd0,640,480");
  ASSERT_EQ(HAL_OK, hal->SetViewportSize(800, 600));
  EXPECT_EQ(1u, sent(11).size()) << "the driver is told first";
  EXPECT_FALSE(value(defaultKey(), "KVDrvViewportSize"));
  EXPECT_EQ(0, emu::machine().callCount("RegSetValueExA"));
}

TEST_F(ViewportTest, SetViewportSizeWithoutTheDefaultKeyStillSucceeds) {
  // Without the key there is nowhere to store the size. The driver has already taken it, so the
  // call still reports success.
  registry().deleteKey(HKEY_LOCAL_MACHINE, defaultKey());
  EXPECT_EQ(HAL_OK, hal->SetViewportSize(640, 480));
  EXPECT_FALSE(registry().keyExists(HKEY_LOCAL_MACHINE, defaultKey())) << "the key is opened, never created";
}

TEST_F(ViewportTest, SetViewportSizeFallsBackOnSetModeWithTheModesDepth) {
  // A missing answer, a refusal and an object without an escape number all lead to one mode
  // change, and its result becomes the result of the call: BADMODE gives HAL_MODE_FAILED, RESTART
  // gives HAL_RESTART.
  struct Case {
    const char* label;
    std::function<void()> arrange;
    std::optional<LONG> forced;
    HalResult expected;
  } cases[] = {
      {"command 11 not answered", [this] { driver->leaveUnanswered(11); }, std::nullopt, HAL_OK},
      {"command 11 refused", [this] { driver->answerWithStatus(11, 0); }, std::nullopt, HAL_OK},
      {"a new object", [this] { hal->escapeNumber = 0; }, std::nullopt, HAL_OK},
      {"the system refuses the mode", [this] { driver->leaveUnanswered(11); }, DISP_CHANGE_BADMODE,
       HAL_MODE_FAILED},
      {"the system needs a restart", [this] { driver->leaveUnanswered(11); }, DISP_CHANGE_RESTART, HAL_RESTART},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    build(emu::MachineBuilder());
    setMode(1024, 768, 16, 60);
    c.arrange();
    emu::machine().forceModeChangeResult(c.forced);
    EXPECT_EQ(c.expected, hal->SetViewportSize(800, 600));
    ASSERT_EQ(1u, emu::machine().modeChanges().size());
    const DEVMODEA& mode = *emu::machine().modeChanges()[0].devMode;
    // DM_BITSPERPEL, DM_PELSWIDTH and DM_PELSHEIGHT: 0x40000 + 0x80000 + 0x100000. The refresh
    // rate is not among the requested fields.
    EXPECT_EQ(0x1C0000u, mode.dmFields);
    EXPECT_EQ(800u, mode.dmPelsWidth);
    EXPECT_EQ(600u, mode.dmPelsHeight);
    EXPECT_EQ(16u, mode.dmBitsPerPel);
    EXPECT_FALSE(value(defaultKey(), "KVDrvViewportSize")) << "nothing is stored";
  }
}

TEST_F(ViewportTest, GetViewportSizeReportsTheDriversViewportOrTheMode) {
  // The driver's 640x400 differs from the mode on both sides, so the result shows which source was
  // used. Falling back on the mode still counts as success.
  struct Case {
    const char* label;
    std::function<void()> arrange;
    DWORD width, height;
  } cases[] = {
      {"the driver's viewport", [this] { driver->viewportWidth = 640, driver->viewportHeight = 400; }, 640, 400},
      {"command 10 not answered", [this] { driver->leaveUnanswered(10); }, 1024, 768},
      {"command 10 refused", [this] { driver->answerWithStatus(10, 0x8001); }, 1024, 768},
      {"a new object", [this] { hal->escapeNumber = 0; }, 1024, 768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    build(emu::MachineBuilder());
    setMode(1024, 768, 16, 60);
    c.arrange();
    DWORD width = 1, height = 1;
    EXPECT_EQ(HAL_OK, hal->GetViewportSize(&width, &height));
    EXPECT_EQ(c.width, width);
    EXPECT_EQ(c.height, height);
    // The label is compared as a std::string, since == on two char pointers would compare
    // addresses. An unanswered or refused command was still sent once; only the object without an
    // escape number sends none.
    ASSERT_EQ(c.label == std::string("a new object") ? 0u : 1u, sent(10).size());
    if (!sent(10).empty()) {
      EXPECT_EQ("", emu::hexDiff(vpd0(10, 0, 0), sent(10)[0]));
    }
  }
}

TEST_F(ViewportTest, TheOriginPassesThroughTheDriver) {
  ASSERT_EQ(HAL_OK, hal->SetViewportOrigin(-16, 32));
  // -16 travels as 0xFFFFFFF0 in the unsigned field and must come back as -16 through the LONG
  // outputs.
  EXPECT_EQ("", emu::hexDiff(vpd0(9, uint32_t(-16), 32), sent(9).at(0)));
  LONG first = 0, second = 0;
  ASSERT_EQ(HAL_OK, hal->GetViewportOrigin(&first, &second));
  EXPECT_EQ("", emu::hexDiff(vpd0(8, 0, 0), sent(8).at(0)));
  EXPECT_EQ(-16, first);
  EXPECT_EQ(32, second);
  EXPECT_EQ(0, emu::machine().callCount("RegSetValueExA")) << "the origin is not stored";
}

TEST_F(ViewportTest, TheOriginFailsWhenTheDriverDoesNotAnswer) {
  driver->originFirst = 5;
  driver->originSecond = 6;
  // A status of 0 is a refusal here, for the get command 8 as well as for the set command 9.
  for (uint32_t command : {8u, 9u}) driver->answerWithStatus(command, 0);
  EXPECT_EQ(HAL_FAIL, hal->SetViewportOrigin(1, 2));
  EXPECT_EQ(5u, driver->originFirst) << "a refused set changes nothing";
  // Start at 9, so the zeros expected below must have been written by the failing call.
  LONG first = 9, second = 9;
  EXPECT_EQ(HAL_FAIL, hal->GetViewportOrigin(&first, &second));
  EXPECT_EQ(0, first);
  EXPECT_EQ(0, second);
}

TEST_F(ViewportTest, NullOutputsFailAndAskNothing) {
  // With a null output the valid one beside it keeps its 5. This differs from a driver failure,
  // which clears the outputs.
  DWORD value = 5;
  ResolutionRecord record = {5, 5};
  LONG origin = 5;
  EXPECT_EQ(HAL_FAIL, hal->EnumResolutions(nullptr, &record));
  EXPECT_EQ(HAL_FAIL, hal->EnumResolutions(&value, nullptr));
  EXPECT_EQ(HAL_FAIL, hal->GetViewportSize(&value, nullptr));
  EXPECT_EQ(HAL_FAIL, hal->GetViewportOrigin(nullptr, &origin));
  EXPECT_EQ(5u, value);
  EXPECT_EQ(5u, record.Width);
  EXPECT_EQ(5, origin);
  EXPECT_TRUE(emu::machine().trace().empty()) << emu::machine().actionsText();
}

}  // namespace
}  // namespace settings_test
