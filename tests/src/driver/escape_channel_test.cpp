// The escape channel: which device context a packet travels on, what it
// declares, that escape number 0 sends nothing; EscapeKind and the
// capability test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "emu/reference_driver.h"
#include "com/display_hal.h"
#include "driver/escape_channel.h"
#include "emu/machine.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Drives EscapeChannel, sendPacket, EscapeKind and isCommandSupported against an emulated machine
// and checks both the calls it recorded and the bytes left in the packet. The channel tests share
// a fixture with two displays, each with its own reference driver, whose tear-down fails a test
// that leaves a handle open. A DisplayHal is filled in by hand instead of being opened, so each
// test decides its device name, escape number and capability map. The capability tests send
// nothing and need only a reset machine.
emu::DisplayDevice displayWithDriver(const char* name, DWORD flags) {
  emu::DisplayDevice device;
  device.name = name;
  device.stateFlags = flags;
  device.current = emu::DisplayMode{800, 600, 16, 60};
  device.driver = std::make_shared<emu::ReferenceDriver>();
  return device;
}

class EscapeChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    emu::MachineBuilder()
        .display(displayWithDriver("\\\\.\\Display1",
                                   DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | DISPLAY_DEVICE_PRIMARY_DEVICE))
        .display(displayWithDriver("\\\\.\\Display2", DISPLAY_DEVICE_ATTACHED_TO_DESKTOP))
        .install();
  }
  void TearDown() override {
    EXPECT_EQ(emu::machine().openHandles().total(), 0) << emu::machine().describeOpenHandles();
  }
  // The whole field is cleared first, so a short name leaves no tail of the previous case's name.
  // Names must be shorter than DEVICE_NAME_SIZE, since the copy stops only at the terminator and
  // relies on the zeros for its own.
  void setDeviceName(const char* name) {
    for (DWORD i = 0; i < DEVICE_NAME_SIZE; ++i) hal.DeviceName[i] = 0;
    for (DWORD i = 0; name[i] != 0; ++i) hal.DeviceName[i] = name[i];
  }
  DisplayHal hal;
};

// The 20-byte "own0" request.
const Bytes kIdentifyRequest = {
    /* command */ 1, 0, 0, 0,
    /* status */ 0, 0, 0, 0,
    /* tag "own0" */ 'o', 'w', 'n', '0',
    /* payload */ 0, 0, 0, 0, 0, 0, 0, 0,
};

TEST_F(EscapeChannelTest, ThePrimaryDisplayIsReachedThroughTheDriverNameDisplay) {
  struct Case {
    const char* deviceName;
    // The text after "=" is the device the context was opened on; an empty name must therefore
    // reach Display1 through the driver argument.
    std::string createDc;
    std::string device;
  } cases[] = {
      {"", "CreateDCA(\"Display\",null)=\\\\.\\Display1", "\\\\.\\Display1"},
      {"Display", "CreateDCA(\"Display\",null)=\\\\.\\Display1", "\\\\.\\Display1"},
      {"DISPLAY", "CreateDCA(\"Display\",null)=\\\\.\\Display1", "\\\\.\\Display1"},
      {"\\\\.\\Display1", "CreateDCA(null,\"\\\\.\\Display1\")=\\\\.\\Display1", "\\\\.\\Display1"},
      {"\\\\.\\Display2", "CreateDCA(null,\"\\\\.\\Display2\")=\\\\.\\Display2", "\\\\.\\Display2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("DeviceName \"") + c.deviceName + "\"");
    // Without this the escapes of earlier rows would still be listed and the count of one below
    // would fail.
    emu::machine().clearTrace();
    setDeviceName(c.deviceName);
    Bytes packet = kIdentifyRequest;
    EscapeChannel(hal.DeviceName, 8889, packet.data(), 20);
    // The whole list is compared, so it also fixes the order and rules out any further recorded
    // action.
    EXPECT_EQ(emu::machine().actions(), (std::vector<std::string>{
                                            c.createDc,
                                            "ExtEscape(" + c.device + ",8889,20,20)=1",
                                            "DeleteDC(" + c.device + ")=1",
                                        }));
    ASSERT_EQ(emu::machine().escapes().size(), 1u);
    EXPECT_EQ(emu::machine().escapes()[0].in, kIdentifyRequest);
    EXPECT_EQ(readU32le(packet.data(), 4), ESCAPE_STATUS_OK) << "the reply comes back in the same buffer";
  }
}

TEST_F(EscapeChannelTest, EscapeNumberZeroSendsNothing) {
  Bytes packet = kIdentifyRequest;
  EscapeChannel(hal.DeviceName, 0, packet.data(), 20);
  // An empty trace means that not even a device context was created.
  EXPECT_TRUE(emu::machine().trace().empty()) << emu::machine().actionsText();
  EXPECT_EQ(packet, kIdentifyRequest);
}

TEST_F(EscapeChannelTest, ARejectedEscapeLeavesTheStatusZero) {
  struct Case {
    const char* label;
    std::function<void()> arrange;
  } cases[] = {
      {"escape number not answered", [] {}},
      {"no device context", [] { emu::machine().failCall("CreateDCA"); }},
      {"device without a driver", [] { emu::machine().primaryDisplay()->driver = nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    c.arrange();
    Bytes packet = kIdentifyRequest;
    EscapeChannel(hal.DeviceName, 8888, packet.data(), 20);
    // The request starts with status 0, so a packet nobody answered still reads 0, which callers
    // can tell from ESCAPE_STATUS_OK.
    EXPECT_EQ(readU32le(packet.data(), 4), 0u);
    EXPECT_EQ(emu::machine().openHandles().deviceContexts, 0);
  }
}

TEST_F(EscapeChannelTest, SendPacketCountsOnlyStatusOk) {
  auto driver = std::static_pointer_cast<emu::ReferenceDriver>(emu::machine().primaryDisplay()->driver);
  hal.escapeNumber = 8889;
  BYTE packet[20];
  beginPacket(packet, sizeof packet, CMD_IDENTIFY, TAG_OWN0);
  EXPECT_TRUE(sendPacket(&hal, packet, sizeof packet));
  // 0x8001 has the 0x8000 bit set, so a mere bit test in sendPacket would wrongly accept it.
  driver->answerWithStatus(CMD_IDENTIFY, 0x8001);
  // The reply was written over the request in the same buffer, so the packet has to be built again
  // before each send.
  beginPacket(packet, sizeof packet, CMD_IDENTIFY, TAG_OWN0);
  EXPECT_FALSE(sendPacket(&hal, packet, sizeof packet));
  hal.escapeNumber = 0;
  // Normal answers are restored so that the last failure can come only from escape number 0.
  driver->answerNormally(CMD_IDENTIFY);
  beginPacket(packet, sizeof packet, CMD_IDENTIFY, TAG_OWN0);
  EXPECT_FALSE(sendPacket(&hal, packet, sizeof packet)) << "no device open";
}

TEST(EscapeKindTest, FollowsTheEscapeNumber) {
  struct Case {
    DWORD escapeNumber;
    int kind;
  } cases[] = {{8888, ESC_KIND_8888}, {8889, ESC_KIND_8889}, {0, 0}, {8887, 0}, {8890, 0}, {0xFFFFFFFF, 0}};
  emu::resetMachine();
  DisplayHal hal;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escapeNumber);
    hal.escapeNumber = c.escapeNumber;
    EXPECT_EQ(EscapeKind(&hal), c.kind);
  }
}

// The map as Open keeps it: a locked movable block, the map from byte 8.
class CapabilityTest : public ::testing::Test {
 protected:
  void SetUp() override { emu::resetMachine(); }
  // Also runs when no map was held or the test has already released it.
  void TearDown() override { hal.releaseCapabilityMap(); }
  // hal.capabilityMap points at the start of the locked block, not at the map, which begins 8
  // bytes in. The pointer is simply overwritten, so a held map must be released before the next
  // call.
  void holdMap(DWORD count, Bytes map) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 8 + map.size());
    hal.capabilityMap = static_cast<BYTE*>(GlobalLock(block));
    for (size_t i = 0; i < map.size(); ++i) hal.capabilityMap[8 + i] = map[i];
    hal.capabilityCount = count;
  }
  DisplayHal hal;
};

TEST_F(CapabilityTest, ReadsTheBitOfEachCommandWithinTheCount) {
  struct Case {
    const char* label;
    DWORD count;
    Bytes map;
    // Command n is bit (n - 1) % 8 of byte (n - 1) / 8: command 12 gives 11, so byte 1, bit 3,
    // mask 0x08, which is set in 0x18. The count is inclusive, and beyond it even a set bit does
    // not count. Command 0 has no bit at all.
    DWORD command;
    bool supported;
  } cases[] = {
      {"command 1, bit 0 of byte 0", 13, {0x01, 0x18}, 1, true},
      {"command 2 clear", 13, {0x01, 0x18}, 2, false},
      {"command 12, bit 3 of byte 1", 13, {0x01, 0x18}, 12, true},
      {"command 13, bit 4 of byte 1", 13, {0x01, 0x18}, 13, true},
      {"command 14 beyond the count", 13, {0x01, 0x18}, 14, false},
      {"command 0", 13, {0x01, 0x18}, 0, false},
      {"command 12 at count 12", 12, {0x00, 0x08}, 12, true},
      {"command 12 at count 11", 11, {0xFF, 0xFF}, 12, false},
      {"command 9 alone, bit 0 of byte 1", 16, {0x00, 0x01}, 9, true},
      {"command 8, bit 7 of byte 0", 8, {0x80}, 8, true},
      {"command 0xFFFFFFFF", 13, {0xFF, 0xFF}, 0xFFFFFFFF, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    holdMap(c.count, c.map);
    EXPECT_EQ(isCommandSupported(&hal, c.command), c.supported);
    hal.releaseCapabilityMap();
  }
}

TEST_F(CapabilityTest, WithoutAMapNothingIsSupported) {
  for (DWORD command : {0u, 1u, 12u, 13u}) EXPECT_FALSE(isCommandSupported(&hal, command)) << command;
}

}  // namespace
