// The gamma ramp: the "gam0" packets sent for reading, setting and resetting
// the table, "KVDrvLUT" under the driver's "Default" key, and the capability
// test for commands 12 and 13.

#include <stdint.h>
#include <string.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/reference_driver.h"
#include "com/display_hal.h"
#include "emu/machine.h"

namespace {

using emu::ReferenceDriver;
using Bytes = std::vector<uint8_t>;

const char kPrimary[] = "\\\\.\\Display1";
const char kNode[] = "Display\\0000";

// Three distinct channel arrays.
struct Ramp {
  uint8_t first[256], second[256], third[256];
};

Ramp distinctRamp() {
  Ramp ramp;
  for (int i = 0; i < 256; ++i) {
    ramp.first[i] = uint8_t(i);
    ramp.second[i] = uint8_t(255 - i);
    ramp.third[i] = uint8_t(i * 7 + 3);
  }
  return ramp;
}

Ramp filledRamp(uint8_t value) {
  Ramp ramp;
  memset(&ramp, value, sizeof ramp);
  return ramp;
}

// A "gam0" packet as sent: the header, then entry i = (first[i], second[i],
// third[i], 0).
Bytes gammaPacket(uint8_t command, const Ramp& ramp) {
  Bytes packet = {/* command */ command, 0, 0, 0,
                  /* status */ 0, 0, 0, 0,
                  /* tag */ 'g', 'a', 'm', '0'};
  for (int i = 0; i < 256; ++i) packet.insert(packet.end(), {ramp.first[i], ramp.second[i], ramp.third[i], 0});
  return packet;
}

Ramp identityRamp() {
  Ramp ramp;
  for (int i = 0; i < 256; ++i) ramp.first[i] = ramp.second[i] = ramp.third[i] = uint8_t(i);
  return ramp;
}

class GammaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    driver = std::make_shared<ReferenceDriver>();
    driver->facts.registryNode = kNode;
    emu::DisplayDevice display;
    display.name = kPrimary;
    display.modes = emu::standardModes();
    display.current = {800, 600, 16, 75};
    display.driver = driver;
    emu::MachineBuilder().display(display).install();
    emu::addDisplayClassNode(emu::machine().registry(), kNode, std::string("Reference Display Adapter"));
    hal = new DisplayHal;
  }

  void TearDown() override {
    hal->Release();
    EXPECT_EQ(0, emu::machine().openHandles().total()) << emu::machine().describeOpenHandles();
  }

  void open() {
    ASSERT_EQ(HAL_OK, hal->Open(kPrimary));
    ASSERT_STREQ(kNode, hal->DriverNode);
    emu::machine().clearTrace();
  }

  std::optional<emu::RegistryValue> storedTable() const {
    return emu::machine().registry().value(HKEY_LOCAL_MACHINE, emu::driverDefaultKey(kNode), "KVDrvLUT");
  }

  // The bytes of the one escape sent since the trace was cleared.
  Bytes onlyEscapeSent() const {
    const auto& escapes = emu::machine().escapes();
    EXPECT_EQ(1u, escapes.size());
    return escapes.empty() ? Bytes() : escapes.back().in;
  }

  std::shared_ptr<ReferenceDriver> driver;
  DisplayHal* hal = nullptr;
};

TEST_F(GammaTest, SetSendsTheThreeArraysAndStoresThePacketFromTheTag) {
  open();
  Ramp ramp = distinctRamp();
  ASSERT_EQ(HAL_OK, hal->SetGammaRamp(ramp.first, ramp.second, ramp.third));

  Bytes expected = gammaPacket(13, ramp);
  EXPECT_EQ("", emu::hexDiff(expected, onlyEscapeSent()));
  EXPECT_EQ("ExtEscape(\\\\.\\Display1,8889,1036,1036)=1", emu::machine().actions("ExtEscape").back());
  auto stored = storedTable();
  ASSERT_TRUE(stored);
  EXPECT_EQ(DWORD(REG_BINARY), stored->type);
  ASSERT_EQ(1028u, stored->data.size());
  EXPECT_EQ("", emu::hexDiff(Bytes(expected.begin() + 8, expected.end()), stored->data));
  EXPECT_EQ((Bytes{'g', 'a', 'm', '0'}), Bytes(stored->data.begin(), stored->data.begin() + 4));
}

TEST_F(GammaTest, GetReadsBackTheRampSet) {
  open();
  Ramp ramp = distinctRamp();
  ASSERT_EQ(HAL_OK, hal->SetGammaRamp(ramp.first, ramp.second, ramp.third));
  emu::machine().clearTrace();

  Ramp read = filledRamp(0xAA);
  ASSERT_EQ(HAL_OK, hal->GetGammaRamp(read.first, read.second, read.third));
  EXPECT_EQ("", emu::hexDiff(gammaPacket(12, filledRamp(0)), onlyEscapeSent()));
  EXPECT_EQ(0, memcmp(&ramp, &read, sizeof ramp));
}

TEST_F(GammaTest, RefusedGetLeavesTheArraysZero) {
  open();
  driver->answerWithStatus(12, 0);
  Ramp read = filledRamp(0xAA);
  EXPECT_EQ(HAL_FAIL, hal->GetGammaRamp(read.first, read.second, read.third));
  Ramp zero = filledRamp(0);
  EXPECT_EQ(0, memcmp(&zero, &read, sizeof read));
}

TEST_F(GammaTest, ResetSendsTheIdentityAndRemovesTheStoredTable) {
  open();
  Ramp ramp = distinctRamp();
  ASSERT_EQ(HAL_OK, hal->SetGammaRamp(ramp.first, ramp.second, ramp.third));
  emu::machine().clearTrace();

  ASSERT_EQ(HAL_OK, hal->ResetGammaRamp());
  Bytes sent = onlyEscapeSent();
  ASSERT_EQ(1036u, sent.size());
  EXPECT_EQ("", emu::hexDiff(gammaPacket(13, identityRamp()), sent));
  EXPECT_EQ((Bytes{0, 0, 0, 0}), Bytes(sent.begin() + 12 + 4 * 0, sent.begin() + 12 + 4 * 0 + 4));
  EXPECT_EQ((Bytes{128, 128, 128, 0}), Bytes(sent.begin() + 12 + 4 * 128, sent.begin() + 12 + 4 * 128 + 4));
  EXPECT_EQ((Bytes{255, 255, 255, 0}), Bytes(sent.begin() + 12 + 4 * 255, sent.begin() + 12 + 4 * 255 + 4));
  EXPECT_FALSE(storedTable());

  EXPECT_EQ(HAL_OK, hal->ResetGammaRamp());  // nothing stored any more
}

TEST_F(GammaTest, RefusedSetOrResetLeavesAnEarlierStoredTableUntouched) {
  open();
  Ramp ramp = distinctRamp();
  ASSERT_EQ(HAL_OK, hal->SetGammaRamp(ramp.first, ramp.second, ramp.third));
  auto before = storedTable();
  ASSERT_TRUE(before);
  driver->answerWithStatus(13, 0x4000);

  Ramp other = filledRamp(0x11);
  EXPECT_EQ(HAL_FAIL, hal->SetGammaRamp(other.first, other.second, other.third));
  EXPECT_EQ(HAL_FAIL, hal->ResetGammaRamp());
  auto after = storedTable();
  ASSERT_TRUE(after);
  EXPECT_EQ(before->data, after->data);
}

TEST_F(GammaTest, MissingDriverKeyStillSetsTheDriverTable) {
  open();
  emu::machine().registry().deleteKey(HKEY_LOCAL_MACHINE, emu::driverDefaultKey(kNode));
  Ramp ramp = distinctRamp();
  EXPECT_EQ(HAL_OK, hal->SetGammaRamp(ramp.first, ramp.second, ramp.third));
  EXPECT_EQ(ramp.second[10], driver->gammaTable[4 * 10 + 1]);
  EXPECT_FALSE(emu::machine().registry().keyExists(HKEY_LOCAL_MACHINE, emu::driverDefaultKey(kNode)));
}

TEST_F(GammaTest, WithoutAnOpenDeviceEveryMethodFails) {
  Ramp ramp = distinctRamp();
  EXPECT_EQ(HAL_FAIL, hal->IsGammaSupported());
  EXPECT_EQ(HAL_FAIL, hal->SetGammaRamp(ramp.first, ramp.second, ramp.third));
  EXPECT_EQ(HAL_FAIL, hal->GetGammaRamp(ramp.first, ramp.second, ramp.third));
  EXPECT_EQ(HAL_FAIL, hal->ResetGammaRamp());
  EXPECT_EQ(0, emu::machine().callCount("ExtEscape"));
}

TEST_F(GammaTest, NullArraysFailWithoutWritingOrSending) {
  open();
  Ramp read = filledRamp(0xAA);
  EXPECT_EQ(HAL_FAIL, hal->GetGammaRamp(read.first, nullptr, read.third));
  EXPECT_EQ(HAL_FAIL, hal->SetGammaRamp(read.first, read.second, nullptr));
  EXPECT_EQ(0xAA, read.first[0]);
  EXPECT_EQ(0xAA, read.third[255]);
  EXPECT_TRUE(emu::machine().escapes().empty());
}

TEST_F(GammaTest, SupportNeedsBothCommand12And13) {
  struct Case {
    const char* label;
    Bytes map;  // capability map bytes; command 12 is bit 3, command 13 bit 4 of byte 1
    DWORD commandCount;
    HalResult result;
  };
  const Case cases[] = {
      {"12 and 13", {0x01, 0x18}, 13, HAL_OK},
      {"only 12", {0x01, 0x08}, 13, HAL_FAIL},
      {"only 13", {0x01, 0x10}, 13, HAL_FAIL},
      {"13 beyond the count", {0x01, 0x18}, 12, HAL_FAIL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    driver->capabilityMap = c.map;
    driver->commandCount = c.commandCount;
    open();
    EXPECT_EQ(c.result, hal->IsGammaSupported());
    EXPECT_EQ(0, emu::machine().callCount("ExtEscape"));
    hal->Close();
  }
}

}  // namespace
