// IMonitorSettings, monitor part: the walk from "Config Manager\Enum" to the
// monitor's class key, and the geometry pairs with their stored value.
#include <string.h>

#include "settings_fixture.h"

namespace settings_test {
namespace {

class MonitorInfoTest : public SettingsTest {
 protected:
  HalResult getInfo(MonitorInfoRecord* record) {
    memset(record, 0xAB, sizeof *record);
    return hal->GetMonitorInfo(record);
  }
};

bool allZero(const MonitorInfoRecord& record) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
  for (size_t i = 0; i < sizeof record; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

// A monitor whose fields differ from the layout default in one way.
emu::MonitorSpec monitorWith(std::function<void(emu::MonitorSpec&)> change) {
  emu::MonitorSpec monitor;
  change(monitor);
  return monitor;
}

TEST_F(MonitorInfoTest, TheWalkFindsTheFirstMonitorNode) {
  const std::string kLong200(200, 'D');
  const std::string kZeros25(25, '0');
  struct Case {
    const char* label;
    std::function<void(emu::Registry&)> arrange;
    HalResult result;
    LONG maxWidth, maxHeight;  // with `description`, when the record is filled
    std::string description;
    bool filled;
  } cases[] = {
      {"upper-case MONITOR", [](emu::Registry& r) { emu::addMonitor(r, {}); }, HAL_OK, 1280, 1024,
       "Standard VGA 640x480", true},
      {"lower-case monitor",
       [](emu::Registry& r) { emu::addMonitor(r, monitorWith([](auto& m) { m.hardwareKey = "monitor\\pnp\\0001"; })); },
       HAL_OK, 1280, 1024, "Standard VGA 640x480", true},
      {"after other device nodes",
       [](emu::Registry& r) {
         emu::addDeviceNode(r, "A0", std::string("PCI\\VEN_1234"));
         emu::addDeviceNode(r, "A1", std::nullopt);
         emu::addMonitor(r, monitorWith([](auto& m) { m.enumNode = "B0"; }));
       },
       HAL_OK, 1280, 1024, "Standard VGA 640x480", true},
      {"blanks around the comma",
       [](emu::Registry& r) {
         emu::addMonitor(r, monitorWith([](auto& m) { m.maxResolution = "1024 , 768", m.modes = {"1024 , 768"}; }));
       },
       HAL_OK, 1024, 768, "Standard VGA 640x480", true},
      {"a single number",
       [](emu::Registry& r) { emu::addMonitor(r, monitorWith([](auto& m) { m.maxResolution = "1024", m.modes = {"1024"}; })); },
       HAL_OK, 1024, 0, "Standard VGA 640x480", true},
      {"no DriverDesc reads as empty, not as the Driver text",
       [](emu::Registry& r) { emu::addMonitor(r, monitorWith([](auto& m) { m.driverDesc.reset(); })); }, HAL_OK,
       1280, 1024, "", true},
      {"a description of 200 characters is cut to 127",
       [&](emu::Registry& r) { emu::addMonitor(r, monitorWith([&](auto& m) { m.driverDesc = kLong200; })); },
       HAL_OK, 1280, 1024, std::string(127, 'D'), true},
      {"a description of 128 bytes without terminator is cut to 127",
       [](emu::Registry& r) {
         emu::addMonitor(r, {});
         r.setValue(HKEY_LOCAL_MACHINE, emu::driverClassKey("MONITOR\\0000"), "DriverDesc", REG_SZ, Bytes(128, 'E'));
       },
       HAL_OK, 1280, 1024, std::string(127, 'E'), true},
      {"a Driver of 128 bytes without terminator names the class key of its first 127",
       [](emu::Registry& r) {
         const std::string driver = "MONITOR\\" + std::string(119, 'Y');
         emu::addMonitor(r, monitorWith([&](auto& m) { m.driver = driver; }));
         Bytes unterminated(driver.begin(), driver.end());
         unterminated.push_back('Z');
         r.setValue(HKEY_LOCAL_MACHINE, "Enum\\MONITOR\\DEFAULT_MONITOR\\0001", "Driver", REG_SZ, unterminated);
       },
       HAL_OK, 1280, 1024, "Standard VGA 640x480", true},
      {"of two monitor nodes the first is described",
       [](emu::Registry& r) {
         emu::addMonitor(r, monitorWith([](auto& m) {
           m.enumNode = "A0", m.hardwareKey = "MONITOR\\FIRST\\0001", m.driver = "MONITOR\\0001";
           m.driverDesc = "first", m.maxResolution = "1024,768", m.modes = {"1024,768"};
         }));
         emu::addMonitor(r, monitorWith([](auto& m) { m.enumNode = "B0", m.driverDesc = "second"; }));
       },
       HAL_OK, 1024, 768, "first", true},
      {"the MaxResolution copy is cut to 31 characters",
       [&](emu::Registry& r) {
         emu::addMonitor(r, monitorWith([&](auto& m) {
           m.maxResolution = kZeros25 + "1600,1200";
           m.modes = {kZeros25 + "1600,1200"};
         }));
       },
       HAL_OK, 1600, 1, "Standard VGA 640x480", true},
      {"no Modes key", [](emu::Registry& r) { emu::addMonitor(r, monitorWith([](auto& m) { m.hasModesKey = false; })); },
       HAL_OK, 0, 0, "", false},
      {"no mode subkey named by MaxResolution",
       [](emu::Registry& r) { emu::addMonitor(r, monitorWith([](auto& m) { m.modes = {"1024,768"}; })); },
       HAL_MODE_FAILED, 0, 0, "", false},
      {"no MaxResolution: the description names no mode subkey",
       [](emu::Registry& r) {
         emu::addMonitor(r, monitorWith([](auto& m) { m.maxResolution.reset(), m.modes = {"Standard VGA 640x480"}; }));
       },
       HAL_MODE_FAILED, 0, 0, "", false},
      {"an empty MaxResolution",
       [](emu::Registry& r) { emu::addMonitor(r, monitorWith([](auto& m) { m.maxResolution = ""; })); },
       HAL_MODE_FAILED, 0, 0, "", false},
      {"a mode path over 255 characters is cut",
       [](emu::Registry& r) {
         std::string mode = "1280,1024" + std::string(118, 'x');
         emu::addMonitor(r, monitorWith([&](auto& m) {
           m.driver = "MONITOR\\" + std::string(100, 'X');
           m.maxResolution = mode, m.modes = {mode};
         }));
       },
       HAL_MODE_FAILED, 0, 0, "", false},
      {"a six-letter MONITO is no monitor",
       [](emu::Registry& r) { emu::addMonitor(r, monitorWith([](auto& m) { m.hardwareKey = "MONITO"; })); },
       HAL_MODE_FAILED, 0, 0, "", false},
      {"no monitor: a complete non-monitor device is not described",
       [](emu::Registry& r) { emu::addMonitor(r, monitorWith([](auto& m) { m.hardwareKey = "PCI\\VEN_1234"; })); },
       HAL_MODE_FAILED, 0, 0, "", false},
      {"no node with a HardWareKey", [](emu::Registry& r) { emu::addDeviceNode(r, "A0", std::nullopt); },
       HAL_MODE_FAILED, 0, 0, "", false},
      {"Config Manager\\Enum without subkeys",
       [](emu::Registry& r) { r.createKey(HKEY_DYN_DATA, "Config Manager\\Enum"); }, HAL_MODE_FAILED, 0, 0, "",
       false},
      {"no Config Manager\\Enum", [](emu::Registry&) {}, HAL_MODE_FAILED, 0, 0, "", false},
      {"no Enum key for the hardware key",
       [](emu::Registry& r) {
         emu::addMonitor(r, {});
         r.deleteKey(HKEY_LOCAL_MACHINE, "Enum\\MONITOR\\DEFAULT_MONITOR\\0001");
       },
       HAL_MODE_FAILED, 0, 0, "", false},
      {"no class key for the driver",
       [](emu::Registry& r) {
         emu::addMonitor(r, {});
         r.deleteKey(HKEY_LOCAL_MACHINE, emu::driverClassKey("MONITOR\\0000"));
       },
       HAL_MODE_FAILED, 0, 0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    build(emu::MachineBuilder());
    c.arrange(registry());
    MonitorInfoRecord record;
    EXPECT_EQ(c.result, getInfo(&record));
    EXPECT_EQ(0, emu::machine().openHandles().registryKeys) << emu::machine().describeOpenHandles();
    if (!c.filled) {
      EXPECT_TRUE(allZero(record)) << "the record is all zero";
      continue;
    }
    EXPECT_EQ(1u, record.Valid);
    EXPECT_EQ(c.maxWidth, record.MaxWidth);
    EXPECT_EQ(c.maxHeight, record.MaxHeight);
    EXPECT_EQ(Bytes(18, 0), emu::bytesOf(record.Reserved, 18));
    EXPECT_EQ(c.description, std::string(record.MonitorDescription));
    EXPECT_EQ(Bytes(258 - c.description.size(), 0),
              emu::bytesOf(record.MonitorDescription + c.description.size(), 258 - c.description.size()))
        << "zero after the description";
  }
}

// A hardware key without a usable "Driver" names no class key: the class
// root (here given texts and a mode list of its own) is never opened.
TEST_F(MonitorInfoTest, AHardwareKeyWithoutDriverOpensNoClassKey) {
  const std::string kEnumKey = "Enum\\MONITOR\\DEFAULT_MONITOR\\0001";
  struct Case {
    const char* label;
    std::function<void(emu::Registry&)> arrange;
  } cases[] = {
      {"no Driver value", [](emu::Registry& r) { emu::addMonitor(r, monitorWith([](auto& m) { m.driver.reset(); })); }},
      {"an empty Driver value",
       [&](emu::Registry& r) {
         emu::addMonitor(r, monitorWith([](auto& m) { m.driver.reset(); }));
         r.setText(HKEY_LOCAL_MACHINE, kEnumKey, "Driver", "");
       }},
      {"a Driver of one separator",
       [](emu::Registry& r) { emu::addMonitor(r, monitorWith([](auto& m) { m.driver = "\\"; })); }},
      {"a Driver of two separators",
       [](emu::Registry& r) { emu::addMonitor(r, monitorWith([](auto& m) { m.driver = "\\\\"; })); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    build(emu::MachineBuilder());
    c.arrange(registry());
    const std::string classRoot = emu::driverClassKey("");
    registry().setText(HKEY_LOCAL_MACHINE, classRoot, "DriverDesc", "class root");
    registry().setText(HKEY_LOCAL_MACHINE, classRoot, "MaxResolution", "1280,1024");
    registry().createKey(HKEY_LOCAL_MACHINE, classRoot + "Modes\\1280,1024");
    MonitorInfoRecord record;
    EXPECT_EQ(HAL_MODE_FAILED, getInfo(&record));
    EXPECT_TRUE(allZero(record));
    std::vector<std::string> opens = emu::machine().actions("RegOpenKeyExA");
    ASSERT_EQ(3u, opens.size()) << emu::machine().actionsText();
    EXPECT_NE(std::string::npos, opens[2].find(kEnumKey)) << "the last key opened is the hardware key: " << opens[2];
    for (const std::string& open : opens) EXPECT_EQ(std::string::npos, open.find("Services\\Class")) << open;
    EXPECT_EQ(3, emu::machine().callCount("RegCloseKey"));
  }
}

// A "MaxResolution" of nothing but separators names no mode key, and a mode
// path over 255 characters does not fit: neither is opened, though the
// "Modes" key itself and the key a cut path names would answer.
TEST_F(MonitorInfoTest, AModePathThatNamesNoKeyOrDoesNotFitIsNotOpened) {
  const std::string kLongDriver = "MONITOR\\" + std::string(100, 'X');
  const std::string kLongMode = "1280,1024" + std::string(118, 'x');  // the path: 282 characters
  const std::string kModes = emu::driverClassKey(kLongDriver) + "\\Modes\\";
  const std::string kCutMode = kLongMode.substr(0, 255 - kModes.size());
  struct Case {
    const char* label;
    std::string driver, maxResolution;
    std::vector<std::string> modes;
  } cases[] = {
      {"a separator", "MONITOR\\0000", "\\", {"1280,1024"}},
      {"two separators", "MONITOR\\0000", "\\\\", {"1280,1024"}},
      {"a path cut to 255 characters would name a key", kLongDriver, kLongMode, {kCutMode}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    build(emu::MachineBuilder());
    emu::addMonitor(registry(), monitorWith([&](auto& m) {
      m.driver = c.driver, m.maxResolution = c.maxResolution, m.modes = c.modes;
    }));
    MonitorInfoRecord record;
    EXPECT_EQ(HAL_MODE_FAILED, getInfo(&record));
    EXPECT_TRUE(allZero(record));
    std::vector<std::string> opens = emu::machine().actions("RegOpenKeyExA");
    ASSERT_EQ(5u, opens.size()) << "no key after the Modes key is opened: " << emu::machine().actionsText();
    EXPECT_NE(std::string::npos, opens[4].find("\\Modes\",0x20019)=0")) << opens[4];
    EXPECT_EQ(5, emu::machine().callCount("RegCloseKey"));
  }
}

// The walk ends at a node that does not open, though a monitor follows it.
TEST_F(MonitorInfoTest, ANodeThatDoesNotOpenEndsTheWalk) {
  emu::addDeviceNode(registry(), "A0", std::string("PCI\\VEN_1234"));
  emu::addMonitor(registry(), monitorWith([](auto& m) { m.enumNode = "B0"; }));
  emu::machine().failCall("RegOpenKeyExA", 2);  // "A0"
  MonitorInfoRecord record;
  EXPECT_EQ(HAL_MODE_FAILED, getInfo(&record));
  EXPECT_TRUE(allZero(record));
  EXPECT_EQ(2, emu::machine().callCount("RegOpenKeyExA")) << emu::machine().actionsText();
  EXPECT_EQ(1, emu::machine().callCount("RegCloseKey"));
}

TEST_F(MonitorInfoTest, EveryKeyIsOpenedForReadingAndClosed) {
  emu::addMonitor(registry(), {});
  MonitorInfoRecord record;
  ASSERT_EQ(HAL_OK, getInfo(&record));
  std::vector<std::string> opens = emu::machine().actions("RegOpenKeyExA");
  EXPECT_EQ(6u, opens.size()) << emu::machine().actionsText();
  for (const std::string& open : opens) EXPECT_NE(std::string::npos, open.find(",0x20019)=0")) << open;
  EXPECT_EQ(6, emu::machine().callCount("RegCloseKey"));
  for (const std::string& query : emu::machine().actions("RegQueryValueExA"))
    EXPECT_NE(std::string::npos, query.find(",128)")) << "values are read with a data size of 128: " << query;
}

TEST_F(MonitorInfoTest, NoHandleIsLeftOnAnyFailingOpen) {
  struct Case {
    int failingOpen;
    HalResult result;
  } cases[] = {{1, HAL_MODE_FAILED}, {2, HAL_MODE_FAILED}, {3, HAL_MODE_FAILED},
               {4, HAL_MODE_FAILED}, {5, HAL_OK},          {6, HAL_MODE_FAILED}};
  for (const Case& c : cases) {
    SCOPED_TRACE("open " + std::to_string(c.failingOpen) + " fails");
    build(emu::MachineBuilder());
    emu::addMonitor(registry(), {});
    emu::machine().failCall("RegOpenKeyExA", c.failingOpen);
    MonitorInfoRecord record;
    EXPECT_EQ(c.result, getInfo(&record));
    EXPECT_TRUE(allZero(record));
    EXPECT_EQ(0, emu::machine().openHandles().registryKeys) << emu::machine().describeOpenHandles();
  }
}

TEST_F(MonitorInfoTest, ANullRecordFailsAndAsksNothing) {
  emu::addMonitor(registry(), {});
  EXPECT_EQ(HAL_FAIL, hal->GetMonitorInfo(nullptr));
  EXPECT_TRUE(emu::machine().trace().empty());
}

// ---------------------------------------------------------------------------
// Geometry pairs.

class MonitorAdjustTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    setMode(800, 600, 16, 60);
    driver->viewportWidth = 1024;  // the viewport, not the mode, names the value
    driver->viewportHeight = 768;
    driver->refreshInEffect = 85;
    driver->adjustA = {5, 6, {0, 0, 0, 0}};
    driver->adjustB = {3, -2, {0, 0, 0, 0}};
    registry().createKey(HKEY_LOCAL_MACHINE, emu::driverClassKey(kNode) + "\\Modes\\8\\1024,768");
  }

  static Bytes moa0(uint8_t command, int32_t first, int32_t second) {
    Bytes packet = {/* command */ command, 0, 0, 0,
                    /* status */ 0, 0, 0, 0,
                    /* tag */ 'm', 'o', 'a', '0',
                    /* first */ 0, 0, 0, 0,
                    /* second */ 0, 0, 0, 0,
                    /* 20..35 */ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    putU32(packet, 12, uint32_t(first));
    putU32(packet, 16, uint32_t(second));
    return packet;
  }

  // Index in the trace of the last action that starts with `prefix`.
  static size_t lastAction(const std::string& prefix) {
    std::vector<std::string> actions = emu::machine().actions();
    size_t found = actions.size();
    for (size_t i = 0; i < actions.size(); ++i)
      if (actions[i].rfind(prefix, 0) == 0) found = i;
    return found;
  }
};

TEST_F(MonitorAdjustTest, GetsReorderTheMiddleInfoDwords) {
  driver->adjustA = {-7, 9, {1, 2, 3, 4}};
  driver->adjustB = {11, -12, {10, 20, 30, 40}};
  struct Case {
    const char* label;
    HalResult (DisplayHal::*get)(LONG*, LONG*, MonitorAdjustInfo*);
    uint8_t command;
    LONG first, second;
    MonitorAdjustInfo info;
  } cases[] = {
      {"pair A", &DisplayHal::GetMonitorAdjustA, 14, -7, 9, {1, 3, 2, 4}},
      {"pair B", &DisplayHal::GetMonitorAdjustB, 16, 11, -12, {10, 30, 20, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    emu::machine().clearTrace();
    LONG first = 0, second = 0;
    MonitorAdjustInfo info = {};
    ASSERT_EQ(HAL_OK, (hal->*c.get)(&first, &second, &info));
    EXPECT_EQ("", emu::hexDiff(moa0(c.command, 0, 0), sent(c.command).at(0)));
    EXPECT_EQ(c.first, first);
    EXPECT_EQ(c.second, second);
    EXPECT_EQ((std::vector<LONG>{c.info.Item1, c.info.Item2, c.info.Item3, c.info.Item4}),
              (std::vector<LONG>{info.Item1, info.Item2, info.Item3, info.Item4}));
  }
}

TEST_F(MonitorAdjustTest, AGetTheDriverDoesNotAnswerLeavesZeros) {
  driver->adjustA = {-7, 9, {1, 2, 3, 4}};
  driver->answerWithStatus(14, 0x8001);
  LONG first = 1, second = 1;
  MonitorAdjustInfo info = {1, 1, 1, 1};
  EXPECT_EQ(HAL_FAIL, hal->GetMonitorAdjustA(&first, &second, &info));
  EXPECT_EQ((std::vector<LONG>{0, 0, 0, 0, 0, 0}),
            (std::vector<LONG>{first, second, info.Item1, info.Item2, info.Item3, info.Item4}));
  EXPECT_EQ(HAL_FAIL, hal->GetMonitorAdjustB(&first, nullptr, &info));
}

TEST_F(MonitorAdjustTest, SetsStoreBothPairsThenTellTheDriver) {
  struct Case {
    const char* label;
    int kind;
    bool pairA;
    std::string key, name, content;
    uint8_t command;
  } cases[] = {
      {"A, kind 1", ESC_KIND_8888, true, emu::driverDefaultKey(kNode), "KVDrv1024x768@85", "mon0,7,-9,3,-2", 15},
      {"A, kind 2", ESC_KIND_8889, true, emu::driverClassKey(kNode) + "\\Modes\\8\\1024,768", "KVDrv@85",
       "mon0,7,-9,3,-2", 15},
      {"B, kind 1", ESC_KIND_8888, false, emu::driverDefaultKey(kNode), "KVDrv1024x768@85", "mon0,5,6,7,-9", 17},
      {"B, kind 2", ESC_KIND_8889, false, emu::driverClassKey(kNode) + "\\Modes\\8\\1024,768", "KVDrv@85",
       "mon0,5,6,7,-9", 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    useKind(c.kind);
    registry().deleteValue(HKEY_LOCAL_MACHINE, c.key, c.name);
    driver->adjustA = {5, 6, {0, 0, 0, 0}};
    driver->adjustB = {3, -2, {0, 0, 0, 0}};
    emu::machine().clearTrace();
    ASSERT_EQ(HAL_OK, c.pairA ? hal->SetMonitorAdjustA(7, -9) : hal->SetMonitorAdjustB(7, -9));
    EXPECT_EQ((std::vector<std::string>{"RegSetValueExA(HKLM\\" + c.key + ",\"" + c.name + "\",REG_SZ,128)=0"}),
              emu::machine().actions("RegSetValueExA"));
    auto stored = value(c.key, c.name);
    ASSERT_TRUE(stored);
    EXPECT_EQ("", emu::hexDiff(textBlock(c.content, 128), stored->data));
    ASSERT_EQ(1u, sent(c.command).size());
    EXPECT_EQ("", emu::hexDiff(moa0(c.command, 7, -9), sent(c.command)[0]));
    EXPECT_LT(lastAction("RegSetValueExA"), lastAction("ExtEscape"))
        << "the value is written before the set command: " << emu::machine().actionsText();
    const ReferenceDriver::AdjustPair& pair = c.pairA ? driver->adjustA : driver->adjustB;
    EXPECT_EQ(7, pair.first);
    EXPECT_EQ(-9, pair.second);
  }
}

TEST_F(MonitorAdjustTest, AMissingKeyStillSendsTheSetCommand) {
  useKind(ESC_KIND_8889);
  registry().deleteKey(HKEY_LOCAL_MACHINE, emu::driverClassKey(kNode) + "\\Modes\\8\\1024,768");
  EXPECT_EQ(HAL_OK, hal->SetMonitorAdjustA(1, 2));
  EXPECT_EQ(0, emu::machine().callCount("RegSetValueExA"));
  EXPECT_FALSE(registry().keyExists(HKEY_LOCAL_MACHINE, emu::driverClassKey(kNode) + "\\Modes\\8\\1024,768"));
  EXPECT_EQ(1u, sent(15).size());
  EXPECT_EQ(1, driver->adjustA.first);
}

TEST_F(MonitorAdjustTest, ARefusedSetLeavesTheValueWritten) {
  useKind(ESC_KIND_8888);
  driver->answerWithStatus(17, 0);
  EXPECT_EQ(HAL_FAIL, hal->SetMonitorAdjustB(1, 2));
  auto stored = value(emu::driverDefaultKey(kNode), "KVDrv1024x768@85");
  ASSERT_TRUE(stored);
  EXPECT_EQ("mon0,5,6,1,2", stored->text());
  EXPECT_EQ(3, driver->adjustB.first) << "the driver kept its pair";
}

TEST_F(MonitorAdjustTest, SetsThatCannotProceedTouchNothing) {
  struct Case {
    const char* label;
    std::function<void()> arrange;
    size_t escapesSent;
  } cases[] = {
      {"res0 not answered", [this] { driver->leaveUnanswered(24); }, 2},           // vpd0 10, res0
      {"the other pair not readable", [this] { driver->leaveUnanswered(16); }, 3},  // + moa0 16
      {"no escape kind", [this] { hal->escapeNumber = 0; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    build(emu::MachineBuilder());
    useKind(ESC_KIND_8888);
    c.arrange();
    EXPECT_EQ(HAL_FAIL, hal->SetMonitorAdjustA(1, 2));
    EXPECT_EQ(0, emu::machine().callCount("RegSetValueExA"));
    EXPECT_EQ(c.escapesSent, emu::machine().escapes().size());
    EXPECT_TRUE(sent(15).empty());
  }
}

}  // namespace
}  // namespace settings_test
