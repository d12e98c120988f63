// Listing, opening and closing display devices: the probe and identification
// exchanges, the capability map, the record of the primary display, fail-safe
// boot, and EnumDevices on Windows 95 and 98.

#include <stdint.h>
#include <string.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/bytes.h"
#include "base/text.h"
#include "emu/reference_driver.h"
#include "com/display_hal.h"
#include "driver/escape_channel.h"
#include "emu/machine.h"
#include "system/multi_monitor_shim.h"

namespace {

using emu::ReferenceDriver;
using Bytes = std::vector<uint8_t>;

// Once the C++ escapes are undone these read \\.\Display1 to \\.\Display3, the text that also
// appears in the expected trace strings below.
const char kPrimary[] = "\\\\.\\Display1";
const char kSecondary[] = "\\\\.\\Display2";
const char kThird[] = "\\\\.\\Display3";
using emu::kProductKey;

// `escapeNumber` is the escape the driver answers; a test passes 0 for a driver that answers
// neither 8889 nor 8888. The node also goes into the description, so a test can tell from the text
// which driver was asked, and the rate of 75 is what LastRefreshRate is later expected to hold.
std::shared_ptr<ReferenceDriver> makeDriver(int escapeNumber, const std::string& node) {
  auto driver = std::make_shared<ReferenceDriver>();
  driver->escapeNumber = escapeNumber;
  driver->facts.registryNode = node;
  driver->facts.description = "Driver of " + node;
  driver->refreshInEffect = 75;
  return driver;
}

// A null `driver` gives a display that is listed but cannot be opened. The stored mode starts out
// equal to the current one.
emu::DisplayDevice makeDisplay(const std::string& name, const std::string& deviceString, DWORD flags,
                               std::shared_ptr<emu::DisplayDriver> driver) {
  emu::DisplayDevice device;
  device.name = name;
  device.deviceString = deviceString;
  device.stateFlags = flags;
  device.modes = emu::standardModes();
  device.current = {800, 600, 16, 75};
  device.registryMode = device.current;
  device.driver = std::move(driver);
  return device;
}

// These are the flags of an ordinary primary display; a test that needs the two bits to differ
// passes its own combination.
const DWORD kAttachedPrimary = DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | DISPLAY_DEVICE_PRIMARY_DEVICE;

// A text in a zero-filled block of `size` bytes, as the fixed-length
// registry values hold it.
Bytes textBlock(const std::string& text, size_t size) {
  // The text must not be longer than `size`, since the copy is bounded by the text alone. A text
  // of exactly `size` bytes leaves no terminator, while 254 characters in 255 bytes leave one
  // zero.
  Bytes block(size, 0);
  std::copy(text.begin(), text.end(), block.begin());
  return block;
}

// Forwards each escape to the driver that answers its escape number, so that
// 8889 and 8888 can answer differently, and keeps the whole 20-byte buffer
// of every probe exchange (declared as 4 bytes) before and after the call.
class TwoEscapeDriver : public emu::DisplayDriver {
 public:
  // Ownership is shared, so a test can keep its own pointers to the two drivers after handing them
  // over.
  TwoEscapeDriver(std::shared_ptr<ReferenceDriver> on8889, std::shared_ptr<ReferenceDriver> on8888)
      : on8889_(std::move(on8889)), on8888_(std::move(on8888)) {}

  int escape(int number, int inSize, const void* in, int outSize, void* out) override {
    // The declared input size tells the exchanges apart: the probe declares 4 bytes, the
    // identification that follows declares 20.
    bool probe = inSize == 4;
    // The copy is taken before the call is forwarded, because the driver may write its reply over
    // the same buffer. It reads 20 bytes although 4 are declared, so the caller's buffer must
    // really be that long.
    if (probe) probesSent.push_back(emu::bytesOf(in, 20));
    // Any number other than 8889 goes to the second driver, which then decides by its own
    // `escapeNumber` whether to answer.
    ReferenceDriver& target = number == 8889 ? *on8889_ : *on8888_;
    int result = target.escape(number, inSize, in, outSize, out);
    if (probe) probeReplies.push_back(emu::bytesOf(out, 20));
    return result;
  }

  std::vector<Bytes> probesSent;
  std::vector<Bytes> probeReplies;

 private:
  std::shared_ptr<ReferenceDriver> on8889_;
  std::shared_ptr<ReferenceDriver> on8888_;
};

// A reference driver whose full-size identification reply (20 declared
// bytes, after the probe) is rewritten by the test.
class IdentifyOverrideDriver : public ReferenceDriver {
 public:
  // The reference driver answers first and its reply is patched afterwards. The probe declares 4
  // bytes and passes through unchanged, so Open gets past it and fails, if at all, at a later
  // step.
  int escape(int number, int inSize, const void* in, int outSize, void* out) override {
    int result = ReferenceDriver::escape(number, inSize, in, outSize, out);
    uint8_t* packet = static_cast<uint8_t*>(out);
    // Both conditions are needed: the size rules out the probe, and command 1 rules out a
    // capability request, which is command 2 and whose size varies with the command count.
    if (inSize == 20 && readU32le(packet, 0) == 1) {
      // Offsets 4 and 16 are the status and the command count of the 20-byte packet, after the
      // command at 0 and with the tag at 8 and the interface id at 12 between them.
      writeU32le(packet, 4, identifyStatus);
      writeU32le(packet, 16, identifyCount);
    }
    return result;
  }
  // With these defaults the reply is an accepted one, so a test changes just the field it wants
  // refused.
  DWORD identifyStatus = 0x8000;
  DWORD identifyCount = 26;
};

// Each test installs an emulated machine, then creates the object on it, then works through `hal`.
// The order matters because the object's own memory block is counted among the handles of the
// machine in place. Tests may change the drivers before installing them, or later through the
// shared pointers.
class DevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    primaryDriver = makeDriver(8889, "Display\\0000");
    secondaryDriver = makeDriver(8888, "Display\\0001");
  }

  void TearDown() override {
    // The object is released before the handles are counted, so its own block is not taken for a
    // leak. A test that never creates an object leaves `hal` null.
    if (hal != nullptr) hal->Release();
    // This turns a handle left open by any test of the fixture into a failure, even where the test
    // itself checks nothing about handles.
    EXPECT_EQ(0, emu::machine().openHandles().total()) << emu::machine().describeOpenHandles();
  }

  // Windows 98 with a kind-2 primary and a kind-1 secondary display.
  void installTwoDisplays() {
    emu::MachineBuilder()
        .display(makeDisplay(kPrimary, "Alpha Adapter", kAttachedPrimary, primaryDriver))
        .display(makeDisplay(kSecondary, "Beta Adapter", DISPLAY_DEVICE_ATTACHED_TO_DESKTOP, secondaryDriver))
        .install();
    // The object comes after the machine, as its memory block has to belong to the machine that is
    // then examined.
    createObject();
  }

  // Takes the base driver type, so that the wrapping driver with two escapes can be installed as
  // well as a reference driver.
  void installPrimaryWith(std::shared_ptr<emu::DisplayDriver> driver) {
    emu::MachineBuilder().display(makeDisplay(kPrimary, "Alpha Adapter", kAttachedPrimary, driver)).install();
    createObject();
  }

  // The object is reference counted and is given up with Release, not delete. A test that loops
  // over several machines must release the previous object before calling this again.
  void createObject() { hal = new DisplayHal; }

  // Handles the object holds besides its own memory block.
  int heldBlocks() const { return emu::machine().openHandles().globalBlocks - 1; }

  // `opened` is left out on purpose: an Open in fail-safe boot holds no driver and still leaves
  // `opened` at 1, so callers check that field themselves.
  void expectNoDriverHeld() {
    EXPECT_EQ(0u, hal->escapeNumber);
    EXPECT_EQ(nullptr, hal->capabilityMap);
    EXPECT_EQ(0u, hal->capabilityCount);
    // A capability map that was forgotten but not freed shows up here, even when the pointer to it
    // has already been cleared.
    EXPECT_EQ(0, heldBlocks()) << emu::machine().describeOpenHandles();
  }

  std::vector<std::string> escapes() const { return emu::machine().actions("ExtEscape"); }
  // The first `count` escapes: the probe, identification and capability
  // exchanges come before those of GetInfo and GetRefreshRate.
  std::vector<std::string> firstEscapes(size_t count) const {
    std::vector<std::string> all = escapes();
    // The list is only ever shortened. If fewer escapes were made than asked for, the comparison
    // shows the short list instead of one padded with empty strings.
    if (all.size() > count) all.resize(count);
    return all;
  }

  // The fixture keeps these pointers after the machine is installed, which lets a test change how
  // a driver answers between two calls of Open.
  std::shared_ptr<ReferenceDriver> primaryDriver;
  std::shared_ptr<ReferenceDriver> secondaryDriver;
  DisplayHal* hal = nullptr;
};

// --- The probe and the identification exchange ------------------------------

TEST_F(DevicesTest, DriverAnsweringEscape8889IsAcceptedWithout8888BeingTried) {
  installPrimaryWith(primaryDriver);
  ASSERT_EQ(HAL_OK, hal->Open(kPrimary));
  EXPECT_EQ(ESC_KIND_8889, EscapeKind(hal));
  EXPECT_EQ((std::vector<std::string>{"ExtEscape(\\\\.\\Display1,8889,4,4)=1",      // probe
                                      "ExtEscape(\\\\.\\Display1,8889,20,20)=1",    // identification
                                      "ExtEscape(\\\\.\\Display1,8889,13,13)=1"}),  // capability map of 26
            firstEscapes(3));
  // This looks at the whole trace, not just the first three exchanges, so a later query sent on
  // 8888 would fail the test too.
  for (const std::string& escape : escapes()) EXPECT_EQ(std::string::npos, escape.find(",8888,")) << escape;
  EXPECT_EQ(1, hal->opened);
  EXPECT_EQ(26u, hal->capabilityCount);

  const std::vector<emu::EscapeCall>& sent = emu::machine().escapes();
  // The next checks index the second and third exchange, so the test has to stop here if there are
  // fewer.
  ASSERT_GE(sent.size(), 3u);
  // A fresh packet, not the probe's reply (status 0x8000, "KHAL", 26) resent.
  const Bytes identification = {/* command */ 1, 0, 0, 0,
                                /* status */ 0, 0, 0, 0,
                                /* tag */ 'o', 'w', 'n', '0',
                                /* InterfaceId */ 0, 0, 0, 0,
                                /* CommandCount */ 0, 0, 0, 0};
  const Bytes capabilityRequest = {/* command */ 2, 0, 0, 0,
                                   /* status */ 0, 0, 0, 0,
                                   /* map of 26 commands, no tag */ 0, 0, 0, 0, 0};
  // hexDiff gives an empty text when the bytes are equal; otherwise the difference becomes the
  // failure message.
  EXPECT_EQ("", emu::hexDiff(identification, sent[1].in));
  EXPECT_EQ("", emu::hexDiff(capabilityRequest, sent[2].in));
}

TEST_F(DevicesTest, ZeroCommandCountOn8889IsProbedAgainOn8888WithTheUnchangedBuffer) {
  auto on8889 = makeDriver(8889, "Display\\0000");
  // The 8889 driver still answers with a good status and interface id; the count of 0 alone makes
  // its reply unacceptable.
  on8889->commandCount = 0;
  auto on8888 = makeDriver(8888, "Display\\0000");
  auto driver = std::make_shared<TwoEscapeDriver>(on8889, on8888);
  installPrimaryWith(driver);

  ASSERT_EQ(HAL_OK, hal->Open(kPrimary));
  EXPECT_EQ(ESC_KIND_8888, EscapeKind(hal));
  EXPECT_EQ((std::vector<std::string>{"ExtEscape(\\\\.\\Display1,8889,4,4)=1",
                                      "ExtEscape(\\\\.\\Display1,8888,4,4)=1",
                                      "ExtEscape(\\\\.\\Display1,8888,20,20)=1",
                                      "ExtEscape(\\\\.\\Display1,8888,13,13)=1"}),
            firstEscapes(4));
  // Exactly two probes are expected, one for each escape number; the identification declares 20
  // bytes and is not recorded here.
  ASSERT_EQ(2u, driver->probesSent.size());
  const Bytes firstSent = {/* command */ 1, 0, 0, 0,
                           /* status */ 0, 0, 0, 0,
                           /* tag */ 'o', 'w', 'n', '0',
                           /* InterfaceId */ 0, 0, 0, 0,
                           /* CommandCount */ 0, 0, 0, 0};
  // The second exchange carries the first one's reply, not a rebuilt packet.
  const Bytes secondSent = {/* command */ 1, 0, 0, 0,
                            /* status */ 0x00, 0x80, 0, 0,
                            /* tag */ 'o', 'w', 'n', '0',
                            /* InterfaceId */ 0x4B, 0x48, 0x41, 0x4C,
                            /* CommandCount */ 0, 0, 0, 0};
  EXPECT_EQ("", emu::hexDiff(firstSent, driver->probesSent[0]));
  EXPECT_EQ("", emu::hexDiff(secondSent, driver->probesSent[1]));
  // This compares with what the first driver really left in the buffer, so it holds independently
  // of the literal bytes above.
  EXPECT_EQ("", emu::hexDiff(driver->probeReplies[0], driver->probesSent[1]));
}

TEST_F(DevicesTest, WrongInterfaceIdIsRefusedOnBothEscapes) {
  auto on8889 = makeDriver(8889, "Display\\0000");
  auto on8888 = makeDriver(8888, "Display\\0000");
  // One id is off by one and the other is unrelated, so a check that compared just part of the
  // value would be caught.
  on8889->interfaceId = DRIVER_INTERFACE_ID + 1;
  on8888->interfaceId = 0x12345678;
  installPrimaryWith(std::make_shared<TwoEscapeDriver>(on8889, on8888));

  EXPECT_EQ(HAL_FAIL, hal->Open(kPrimary));
  // The full trace is compared: two probes and nothing more, so no identification is sent to a
  // driver with the wrong id.
  EXPECT_EQ((std::vector<std::string>{"ExtEscape(\\\\.\\Display1,8889,4,4)=1",
                                      "ExtEscape(\\\\.\\Display1,8888,4,4)=1"}),
            escapes());
  EXPECT_EQ(0, hal->opened);
  expectNoDriverHeld();
  // The primary display is recorded after a successful Open, so a refused driver must not even
  // create the product key.
  EXPECT_FALSE(emu::machine().registry().keyExists(HKEY_LOCAL_MACHINE, kProductKey));
}

TEST_F(DevicesTest, LibraryAndReferenceDriverAgreeOnTheInterfaceId) {
  // The emulated driver and the library each use their own constant. If they drifted apart, the
  // tests that expect an Open to succeed would fail without pointing at the cause.
  EXPECT_EQ(emu::kDriverInterfaceId, DRIVER_INTERFACE_ID);
}

TEST_F(DevicesTest, CapabilityBufferCoversTheReportedCommandCount) {
  struct Case {
    DWORD count;
    DWORD bufferSize;
  };
  // The size is 9 bytes plus one byte for each started group of 8 commands: 8 commands need 9 + 1
  // = 10, 9 commands need 9 + 2 = 11, and 17 need 9 + 3 = 12. The counts sit on both sides of each
  // step.
  const Case cases[] = {{1, 10}, {8, 10}, {9, 11}, {16, 11}, {17, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE("command count " + std::to_string(c.count));
    primaryDriver = makeDriver(8889, "Display\\0000");
    primaryDriver->commandCount = c.count;
    // The previous object goes before the next machine is installed, while the machine that
    // counted its block is still in place. On the first pass there is none.
    if (hal != nullptr) hal->Release();
    installPrimaryWith(primaryDriver);

    ASSERT_EQ(HAL_OK, hal->Open(kPrimary));
    std::string size = std::to_string(c.bufferSize);
    // The capability buffer is the latest allocation, after the object's own block. The flags 0x42
    // ask for movable, zeroed memory, which is why the library has to lock it before use.
    EXPECT_EQ("GlobalAlloc(0x42," + size + ")=handle", emu::machine().actions("GlobalAlloc").back());
    // The third escape is the capability request, and it declares the same size for input and
    // output as was allocated.
    EXPECT_EQ("ExtEscape(\\\\.\\Display1,8889," + size + "," + size + ")=1", firstEscapes(3).back());
    // The map the driver sent is the one the capability test reads.
    EXPECT_TRUE(isCommandSupported(hal, 1));
    // Commands are numbered from 1, so the reported count is itself the last supported command and
    // the one after it must be refused, even where the buffer has room for its bit, as with a
    // count of 9.
    EXPECT_TRUE(isCommandSupported(hal, c.count));
    EXPECT_FALSE(isCommandSupported(hal, c.count + 1));
    hal->Close();
  }
}

TEST_F(DevicesTest, CommandCountsBeyond65535AreRefusedWithNothingHeld) {
  struct Case {
    DWORD count;
    HalResult result;
  };
  // 65535 is the largest count accepted and 65536 the first refused. The third value is one where
  // 32-bit rounding such as count + 7 would wrap round to 6 and ask for a tiny buffer.
  const Case cases[] = {{0xFFFF, HAL_OK}, {0x10000, HAL_FAIL}, {0xFFFFFFFF, HAL_FAIL}};
  for (const Case& c : cases) {
    SCOPED_TRACE("command count " + std::to_string(c.count));
    primaryDriver = makeDriver(8889, "Display\\0000");
    primaryDriver->commandCount = c.count;
    if (hal != nullptr) hal->Release();
    installPrimaryWith(primaryDriver);

    EXPECT_EQ(c.result, hal->Open(kPrimary));
    if (c.result == HAL_OK) {
      // 65535 commands take 8192 map bytes, and with the 9 others that makes 8201.
      EXPECT_EQ("GlobalAlloc(0x42,8201)=handle", emu::machine().actions("GlobalAlloc").back());
      hal->Close();
    } else {
      // The trace may also hold the allocation of the object itself, so the calls are told apart
      // by their flags and not by their number.
      for (const std::string& call : emu::machine().actions("GlobalAlloc"))
        EXPECT_EQ(std::string::npos, call.find("0x42")) << "no capability map is allocated: " << call;
      expectNoDriverHeld();
    }
  }
}

// --- Opens that fail leave no driver behind ----------------------------------

TEST_F(DevicesTest, FailedOpenAfterASuccessfulOneLeavesNoDriverBehind) {
  // The second display has no driver at all, so opening it fails after the first device has been
  // closed.
  emu::MachineBuilder()
      .display(makeDisplay(kPrimary, "Alpha Adapter", kAttachedPrimary, primaryDriver))
      .display(makeDisplay(kSecondary, "Beta Adapter", 0, nullptr))
      .install();
  createObject();
  ASSERT_EQ(HAL_OK, hal->Open(kPrimary));

  // The failed Open does not bring the first device back: the object ends up not open, with the
  // capability map of the first device freed.
  EXPECT_EQ(HAL_FAIL, hal->Open(kSecondary));
  EXPECT_EQ(0, hal->opened);
  EXPECT_EQ(ESC_KIND_NONE, EscapeKind(hal));
  EXPECT_STREQ(kSecondary, hal->DeviceName);  // IDisplayModes can still address it
  expectNoDriverHeld();
}

TEST_F(DevicesTest, OpenFailingAfterTheProbeHoldsNothing) {
  struct Case {
    const char* label;
    DWORD identifyStatus;
    DWORD identifyCount;
    bool refuseCapabilityMap;
    const char* failingCall;  // made to fail by fault injection ("" for none)
  };
  // The cases follow the order of Open after the probe: identification, then the buffer, then the
  // capability exchange. Each breaks one step and leaves the others good, so what earlier steps
  // acquired has to be given back.
  const Case cases[] = {
      {"identification refused", 0, 26, false, ""},
      {"identification with a command count of 0", 0x8000, 0, false, ""},
      {"capability map refused", 0x8000, 26, true, ""},
      {"capability buffer not allocated", 0x8000, 26, false, "GlobalAlloc"},
      {"capability buffer not locked", 0x8000, 26, false, "GlobalLock"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto driver = std::make_shared<IdentifyOverrideDriver>();
    driver->identifyStatus = c.identifyStatus;
    driver->identifyCount = c.identifyCount;
    // Command 2 is the capability request. By then the buffer is allocated, so this case checks
    // that it is freed again.
    if (c.refuseCapabilityMap) driver->leaveUnanswered(2);
    if (hal != nullptr) hal->Release();
    installPrimaryWith(driver);
    // The failure is set up after the object exists; set earlier, it could hit the allocation of
    // the object's own block instead of the capability buffer.
    if (c.failingCall[0] != 0) emu::machine().failCall(c.failingCall);

    EXPECT_EQ(HAL_FAIL, hal->Open(kPrimary));
    EXPECT_EQ(0, hal->opened);
    expectNoDriverHeld();
    // With no capability map the test for a command must answer false, not read through the null
    // pointer.
    EXPECT_FALSE(isCommandSupported(hal, 1));
    EXPECT_FALSE(emu::machine().registry().keyExists(HKEY_LOCAL_MACHINE, kProductKey));
  }
}

TEST_F(DevicesTest, NameLongerThan254CharactersChangesNothing) {
  installTwoDisplays();
  ASSERT_EQ(HAL_OK, hal->Open(kSecondary));
  // Clearing the trace here makes the later check for no actions cover just the refused call.
  emu::machine().clearTrace();

  // With its terminator this name would take 256 bytes. It is refused before the open device is
  // closed, so the name, the escape kind and the held map all stay.
  const std::string tooLong(255, 'D');
  EXPECT_EQ(HAL_FAIL, hal->Open(tooLong.c_str()));
  EXPECT_EQ(1, hal->opened);
  EXPECT_STREQ(kSecondary, hal->DeviceName);
  EXPECT_EQ(ESC_KIND_8888, EscapeKind(hal));
  // The one block is the capability map of the secondary display, which is still open.
  EXPECT_EQ(1, heldBlocks());
  EXPECT_TRUE(emu::machine().actions().empty()) << emu::machine().actionsText();

  // 254 characters fit: the name is taken (and names no device here).
  const std::string longest(254, 'D');
  // The result is the same HAL_FAIL as for the longer name, but this call does take effect: the
  // new name replaces the old one.
  EXPECT_EQ(HAL_FAIL, hal->Open(longest.c_str()));
  EXPECT_EQ(longest, hal->DeviceName);
}

// --- The record of the primary display ---------------------------------------

TEST_F(DevicesTest, OnlyTheExactPrimaryNamesRecordTheNodeAndRefreshRate) {
  struct Case {
    const char* label;
    const char* name;
    const char* deviceName;  // DeviceName afterwards
    const char* createDc;    // how the escapes reach the device
    bool records;
  };
  // Recording goes by the exact name, not by the device reached: "display" in lower case opens the
  // same device as "Display" but writes no record. A null name is treated as "Display" and does.
  const Case cases[] = {
      {"Display", "Display", "Display", "CreateDCA(\"Display\",null)=\\\\.\\Display1", true},
      {"null name", nullptr, "Display", "CreateDCA(\"Display\",null)=\\\\.\\Display1", true},
      {"first device", kPrimary, kPrimary, "CreateDCA(null,\"\\\\.\\Display1\")=\\\\.\\Display1", true},
      {"display in lower case", "display", "display", "CreateDCA(\"Display\",null)=\\\\.\\Display1", false},
      {"second device", kSecondary, kSecondary, "CreateDCA(null,\"\\\\.\\Display2\")=\\\\.\\Display2", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (hal != nullptr) hal->Release();
    installTwoDisplays();

    ASSERT_EQ(HAL_OK, hal->Open(c.name));
    EXPECT_STREQ(c.deviceName, hal->DeviceName);
    // The machine is new in each pass, so the first CreateDCA in the trace belongs to this Open.
    EXPECT_EQ(c.createDc, emu::machine().actions("CreateDCA").front());
    const emu::Registry& registry = emu::machine().registry();
    if (!c.records) {
      EXPECT_FALSE(registry.keyExists(HKEY_LOCAL_MACHINE, kProductKey));
      continue;
    }
    auto node = registry.value(HKEY_LOCAL_MACHINE, kProductKey, "LastDisplayNode");
    auto rate = registry.value(HKEY_LOCAL_MACHINE, kProductKey, "LastRefreshRate");
    // Both values must exist before they are read through below; the dump shows what was stored
    // instead.
    ASSERT_TRUE(node && rate) << registry.dump(HKEY_LOCAL_MACHINE, kProductKey);
    EXPECT_EQ(DWORD(REG_SZ), node->type);
    // The whole block is stored, not just the text: 255 bytes for the node and 32 for the rate,
    // with zeros after the text.
    EXPECT_EQ(textBlock("Display\\0000", 255), node->data);
    EXPECT_EQ(DWORD(REG_SZ), rate->type);
    EXPECT_EQ(textBlock("75", 32), rate->data);
  }
}

TEST_F(DevicesTest, OpenTakesTheDriverNodeFromTheDriver) {
  installTwoDisplays();
  // The secondary display is used because it is not recorded in the registry, so the node can only
  // have come from its driver.
  ASSERT_EQ(HAL_OK, hal->Open(kSecondary));
  EXPECT_STREQ("Display\\0001", hal->DriverNode);
}

TEST_F(DevicesTest, ProductKeyThatCannotBeCreatedStillOpens) {
  installTwoDisplays();
  // The record is a side effect that may fail: Open still returns HAL_OK and simply leaves no key
  // behind.
  emu::machine().failEveryCall("RegCreateKeyA");
  EXPECT_EQ(HAL_OK, hal->Open(kPrimary));
  EXPECT_FALSE(emu::machine().registry().keyExists(HKEY_LOCAL_MACHINE, kProductKey));
}

// The recorded values are zero-filled after their texts: a shorter node read
// after a longer one, or a shorter rate after a longer one, leaves none of
// the longer one's bytes behind.
TEST_F(DevicesTest, RecordedNodeAndRateAreZeroFilledAfterTheirTexts) {
  // The longer texts are written first so that a leftover would show. "Display\0000" with its
  // terminator covers 13 bytes, which would leave "Extra" behind it in the buffer. In the same way
  // "0" over "120" would leave the last digit.
  secondaryDriver->facts.registryNode = "Display\\0001\\Extra";
  primaryDriver->refreshInEffect = 120;
  installTwoDisplays();
  ASSERT_EQ(HAL_OK, hal->Open(kSecondary));
  ASSERT_EQ(HAL_OK, hal->Open(kPrimary));  // "Display\0000" over "Display\0001\Extra", rate "120"
  primaryDriver->leaveUnanswered(24);      // the rate reads as 0 from now on

  // Opening the same display again overwrites its record, now with the rate "0" in place of "120".
  ASSERT_EQ(HAL_OK, hal->Open(kPrimary));
  const emu::Registry& registry = emu::machine().registry();
  auto node = registry.value(HKEY_LOCAL_MACHINE, kProductKey, "LastDisplayNode");
  auto rate = registry.value(HKEY_LOCAL_MACHINE, kProductKey, "LastRefreshRate");
  ASSERT_TRUE(node && rate) << registry.dump(HKEY_LOCAL_MACHINE, kProductKey);
  // The whole blocks are compared, because comparing them as texts would stop at the terminator
  // and miss leftover bytes.
  EXPECT_EQ("", emu::hexDiff(textBlock("Display\\0000", 255), node->data));
  EXPECT_EQ("", emu::hexDiff(textBlock("0", 32), rate->data));
}

// Neither a node nor a rate the driver does not report fails the Open: the
// primary display is recorded with an empty node or the rate "0".
TEST_F(DevicesTest, UnansweredNodeOrRateQueryStillOpensAndRecords) {
  struct Case {
    const char* label;
    DWORD unanswered;  // command left unanswered by the primary's driver
    const char* driverNode;
    const char* rate;
  };
  // Command 3 supplies the node and command 24 the rate. Each case silences one of them and
  // expects the other to be recorded as usual.
  const Case cases[] = {
      {"ver0 unanswered", 3, "", "75"},
      {"res0 unanswered", 24, "Display\\0000", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    primaryDriver = makeDriver(8889, "Display\\0000");
    primaryDriver->leaveUnanswered(c.unanswered);
    if (hal != nullptr) hal->Release();
    installTwoDisplays();
    // Opening the secondary first leaves a node in the object. If the query for the primary's node
    // then goes unanswered, the empty result shows that the old one was cleared and not recorded
    // for the wrong display.
    ASSERT_EQ(HAL_OK, hal->Open(kSecondary));  // DriverNode holds "Display\0001"

    EXPECT_EQ(HAL_OK, hal->Open(kPrimary));
    EXPECT_EQ(1, hal->opened);
    EXPECT_EQ(ESC_KIND_8889, EscapeKind(hal));
    EXPECT_STREQ(c.driverNode, hal->DriverNode);
    const emu::Registry& registry = emu::machine().registry();
    auto node = registry.value(HKEY_LOCAL_MACHINE, kProductKey, "LastDisplayNode");
    auto rate = registry.value(HKEY_LOCAL_MACHINE, kProductKey, "LastRefreshRate");
    ASSERT_TRUE(node && rate) << registry.dump(HKEY_LOCAL_MACHINE, kProductKey);
    EXPECT_EQ("", emu::hexDiff(textBlock(c.driverNode, 255), node->data));
    EXPECT_EQ("", emu::hexDiff(textBlock(c.rate, 32), rate->data));
  }
}

// --- Fail-safe boot -----------------------------------------------------------

TEST_F(DevicesTest, FailSafeBootAnswersFromTheRecordedNodeWithoutAskingTheDriver) {
  const std::string longest(254, 'N');
  struct Case {
    const char* label;
    std::optional<Bytes> storedNode;  // "LastDisplayNode" as stored; nullopt: none
    HalResult result;
    std::string driverNode;
  };
  // A stored node is accepted if it has a terminator within 255 bytes and is not empty.
  // "Display\0001" is 12 characters, so 13 bytes hold it with its terminator; 255 bytes of text
  // without one, or 300 bytes, are refused.
  const Case cases[] = {
      {"node recorded", textBlock("Display\\0001", 13), HAL_SAFE_MODE, "Display\\0001"},
      {"254 characters and the terminator", textBlock(longest, 255), HAL_SAFE_MODE, longest},
      {"no node recorded", std::nullopt, HAL_FAIL, ""},
      {"empty node", textBlock("", 1), HAL_FAIL, ""},
      {"255 bytes without a terminator", Bytes(255, 'N'), HAL_FAIL, ""},
      {"300 bytes", textBlock(std::string(299, 'N'), 300), HAL_FAIL, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (hal != nullptr) hal->Release();
    g_multiMonitorShim = MultiMonitorShim{};  // a machine of its own: a fresh process
    emu::MachineBuilder()
        .bootMode(emu::BootMode::FailSafe)
        .display(makeDisplay(kPrimary, "Alpha Adapter", kAttachedPrimary, primaryDriver))
        .install();
    // The key is created even when no node is stored in it. A key without a node makes Open fail,
    // whereas with no key at all Open returns HAL_SAFE_MODE and keeps the node it had.
    emu::machine().registry().createKey(HKEY_LOCAL_MACHINE, kProductKey);
    if (c.storedNode)
      emu::machine().registry().setValue(HKEY_LOCAL_MACHINE, kProductKey, "LastDisplayNode", REG_SZ, *c.storedNode);
    createObject();
    // Without this old value the cases that expect an empty node would pass even if Open never
    // touched the field.
    copyText(hal->DriverNode, DRIVER_NODE_SIZE, "Display\\0009");  // left by an earlier Open

    EXPECT_EQ(c.result, hal->Open(kPrimary));
    EXPECT_EQ(c.driverNode, hal->DriverNode);
    // The object counts as open in each case, including those where Open returns HAL_FAIL, so
    // `opened` alone does not say that a node was found.
    EXPECT_EQ(1, hal->opened);
    EXPECT_STREQ("", hal->DeviceName);
    // Neither a device context nor an escape is used, so the driver is not touched at all in this
    // boot mode.
    EXPECT_EQ(0, emu::machine().callCount("ExtEscape"));
    EXPECT_EQ(0, emu::machine().callCount("CreateDCA"));
    expectNoDriverHeld();
  }
}

TEST_F(DevicesTest, FailSafeOpenClosesTheDeviceOpenBefore) {
  installTwoDisplays();
  ASSERT_EQ(HAL_OK, hal->Open(kSecondary));
  // The boot mode changes on the same machine with the same object, so the device opened normally
  // is still held when the next Open runs.
  emu::machine().setBootMode(emu::BootMode::FailSafeWithNetwork);

  // No product key yet: DriverNode keeps the node the normal Open read.
  EXPECT_EQ(HAL_SAFE_MODE, hal->Open(kPrimary));
  EXPECT_EQ(1, hal->opened);
  EXPECT_STREQ("", hal->DeviceName);
  EXPECT_STREQ("Display\\0001", hal->DriverNode);
  expectNoDriverHeld();
}

// --- Close ------------------------------------------------------------------

TEST_F(DevicesTest, CloseTwiceIsHarmlessAndLeavesNoCommandSupported) {
  installTwoDisplays();
  ASSERT_EQ(HAL_OK, hal->Open(kPrimary));
  // This makes the final loop meaningful: the command was supported before Close and must not be
  // afterwards.
  ASSERT_TRUE(isCommandSupported(hal, CMD_GET_GAMMA));

  EXPECT_EQ(HAL_OK, hal->Close());
  EXPECT_EQ(HAL_OK, hal->Close());
  EXPECT_EQ(0, hal->opened);
  EXPECT_STREQ("", hal->DeviceName);
  EXPECT_STREQ("Display\\0000", hal->DriverNode);  // kept for the settings keys
  expectNoDriverHeld();
  // The range runs past the 26 commands the driver reports and includes 0, which is not a command.
  for (DWORD command = 0; command <= 32; ++command) EXPECT_FALSE(isCommandSupported(hal, command)) << command;
}

TEST_F(DevicesTest, OpeningAnotherDeviceClosesTheFirst) {
  installTwoDisplays();
  ASSERT_EQ(HAL_OK, hal->Open(kPrimary));
  ASSERT_EQ(HAL_OK, hal->Open(kSecondary));
  EXPECT_EQ(ESC_KIND_8888, EscapeKind(hal));
  EXPECT_STREQ(kSecondary, hal->DeviceName);
  // Two blocks here would mean that the capability map of the first device was never freed.
  EXPECT_EQ(1, heldBlocks()) << emu::machine().describeOpenHandles();
}

// --- EnumDevices ------------------------------------------------------------

// Record fields read at their byte offsets, as a client in another language
// would see them.
struct RecordView {
  // The view does not own the memory; it is valid as long as the record array it points into.
  const uint8_t* base;
  // The name is read up to its terminator, so this relies on the library having terminated the
  // field.
  std::string name() const { return std::string(reinterpret_cast<const char*>(base)); }
  std::string description() const { return std::string(reinterpret_cast<const char*>(base + 255)); }
  LONG escapeKind() const { return (LONG)readU32le(base, 1020); }
  LONG attached() const { return (LONG)readU32le(base, 1024); }
  LONG primary() const { return (LONG)readU32le(base, 1028); }
};

RecordView recordAt(const DisplayDeviceRecord* records, size_t index) {
  // The record size is written out as 1032 instead of taken from sizeof, so a change in the
  // structure's layout shows up as a failure. Record 1 starts at byte 1032.
  return RecordView{reinterpret_cast<const uint8_t*>(records) + 1032 * index};
}

TEST_F(DevicesTest, EnumDevicesOnWindows95ListsTheOneDisplay) {
  struct Case {
    const char* label;
    bool withDriver;
    LONG escapeKind;
    const char* description;
  };
  // The description comes from the driver here, not from the device string "Alpha Adapter", so it
  // stays empty when Open fails. The display is listed either way.
  const Case cases[] = {
      {"driver answers", true, ESC_KIND_8889, "Driver of Display\\0000"},
      {"Open fails", false, ESC_KIND_NONE, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    if (hal != nullptr) hal->Release();
    g_multiMonitorShim = MultiMonitorShim{};  // a machine of its own: a fresh process
    emu::MachineBuilder().asWindows95()
        .display(makeDisplay(kPrimary, "Alpha Adapter", kAttachedPrimary, c.withDriver ? primaryDriver : nullptr))
        .install();
    createObject();
    std::vector<DisplayDeviceRecord> records(2);
    // The fill makes writes visible: whatever still holds 0xAA afterwards was not touched. The
    // count starts at -1 for the same reason.
    memset(records.data(), 0xAA, records.size() * sizeof records[0]);
    LONG count = -1;

    EXPECT_EQ(HAL_OK, hal->EnumDevices(&count, records.data()));
    EXPECT_EQ(1, count);
    RecordView record = recordAt(records.data(), 0);
    EXPECT_EQ("Display", record.name());
    EXPECT_EQ(c.description, record.description());
    EXPECT_EQ(c.escapeKind, record.escapeKind());
    EXPECT_EQ(1, record.attached());
    EXPECT_EQ(1, record.primary());
    // The cast makes both sides the same type; where char is signed, 0xAA reads as -86 and would
    // not equal the plain number.
    EXPECT_EQ((char)0xAA, records[1].Name[0]);  // nothing past the one record
    EXPECT_EQ(0, emu::machine().callCount("EnumDisplayDevicesA"));
    // The listing opens the device to learn its escape kind and closes it again, so the object
    // ends up not open.
    EXPECT_EQ(0, hal->opened);
    expectNoDriverHeld();
  }
}

TEST_F(DevicesTest, EnumDevicesOnWindows98ListsEveryDeviceWithItsKindAndFlags) {
  auto neither = makeDriver(0, "Display\\0002");  // answers no escape at all
  emu::MachineBuilder()
      .display(makeDisplay(kPrimary, "Alpha Adapter", kAttachedPrimary, primaryDriver))
      .display(makeDisplay(kSecondary, "Beta Adapter", DISPLAY_DEVICE_ATTACHED_TO_DESKTOP, secondaryDriver))
      .display(makeDisplay(kThird, "Gamma Adapter", DISPLAY_DEVICE_PRIMARY_DEVICE | DISPLAY_DEVICE_VGA_COMPATIBLE,
                           neither))
      .install();
  createObject();
  ASSERT_EQ(HAL_OK, hal->Open(kSecondary));  // an open device is closed first
  // One record more than there are devices, to catch a write past the last one.
  std::vector<DisplayDeviceRecord> records(4);
  memset(records.data(), 0xAA, records.size() * sizeof records[0]);
  LONG count = -1;

  EXPECT_EQ(HAL_OK, hal->EnumDevices(&count, records.data()));
  ASSERT_EQ(3, count);
  struct Expected {
    const char* name;
    const char* description;
    LONG escapeKind, attached, primary;
  };
  // The attached and primary fields follow their own flags: the third device is primary without
  // being attached, and its VGA flag must not show in either.
  const Expected expected[] = {
      {kPrimary, "Alpha Adapter", ESC_KIND_8889, 1, 1},
      {kSecondary, "Beta Adapter", ESC_KIND_8888, 1, 0},
      {kThird, "Gamma Adapter", ESC_KIND_NONE, 0, 1},
  };
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE("record " + std::to_string(i));
    RecordView record = recordAt(records.data(), i);
    EXPECT_EQ(expected[i].name, record.name());
    EXPECT_EQ(expected[i].description, record.description());
    EXPECT_EQ(expected[i].escapeKind, record.escapeKind());
    EXPECT_EQ(expected[i].attached, record.attached());
    EXPECT_EQ(expected[i].primary, record.primary());
  }
  // The first record is cleared whole; later ones are only written.
  EXPECT_EQ(0, records[0].Description[sizeof "Alpha Adapter"]);
  EXPECT_EQ((char)0xAA, records[1].Description[sizeof "Beta Adapter"]);
  EXPECT_EQ((char)0xAA, records[3].Name[0]);
  // The listing asks for index after index until a call returns 0, here for index 3. The 168 is
  // the size of the structure passed: 4 + 32 + 128 + 4 bytes.
  EXPECT_EQ((std::vector<std::string>{"EnumDisplayDevicesA(null,0,168)=1", "EnumDisplayDevicesA(null,1,168)=1",
                                      "EnumDisplayDevicesA(null,2,168)=1", "EnumDisplayDevicesA(null,3,168)=0"}),
            emu::machine().actions("EnumDisplayDevicesA"));
  EXPECT_EQ(0, hal->opened);
  EXPECT_STREQ(kThird, hal->DeviceName);  // its Open failed, so no Close followed
  expectNoDriverHeld();
}

// Every Open of the listing is a fail-safe one: no driver is asked, no Close
// follows, and the object ends marked open with the recorded node.
TEST_F(DevicesTest, EnumDevicesInFailSafeBootLeavesTheObjectOpenWithTheRecordedNode) {
  installTwoDisplays();
  ASSERT_EQ(HAL_OK, hal->Open(kPrimary));  // records "Display\0000"
  // After this Open the object's node is "Display\0001", so finding "Display\0000" at the end
  // shows that the recorded node was read again from the registry.
  ASSERT_EQ(HAL_OK, hal->Open(kSecondary));
  emu::machine().setBootMode(emu::BootMode::FailSafe);
  emu::machine().clearTrace();
  std::vector<DisplayDeviceRecord> records(2);
  LONG count = -1;

  EXPECT_EQ(HAL_OK, hal->EnumDevices(&count, records.data()));
  ASSERT_EQ(2, count);
  EXPECT_EQ(kSecondary, recordAt(records.data(), 1).name());
  // The names still come from the system, but with no driver asked the escape kind stays at none
  // for both.
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(ESC_KIND_NONE, recordAt(records.data(), i).escapeKind()) << i;
  EXPECT_EQ(1, hal->opened);
  EXPECT_STREQ("", hal->DeviceName);  // the secondary was closed by the first Open
  EXPECT_STREQ("Display\\0000", hal->DriverNode);
  expectNoDriverHeld();
  EXPECT_EQ(0, emu::machine().callCount("ExtEscape"));
  EXPECT_EQ(0, emu::machine().callCount("CreateDCA"));

  // The next Open closes the fail-safe one first: once the boot is normal
  // again, an Open that fails leaves the object not open.
  emu::machine().setBootMode(emu::BootMode::Normal);
  EXPECT_EQ(HAL_FAIL, hal->Open(kThird));
  EXPECT_EQ(0, hal->opened);
  EXPECT_STREQ(kThird, hal->DeviceName);
  expectNoDriverHeld();
}

// A name or description that fills its DISPLAY_DEVICE field without a
// terminator is copied up to the field's end and terminated.
TEST_F(DevicesTest, EnumDevicesCopiesFullFieldsBoundedAndTerminated) {
  // The name takes 12 characters for \\.\Display2 and 20 more, which makes 32 and leaves no room
  // for a terminator in the source field.
  const std::string name = std::string(kSecondary) + std::string(20, 'X');  // all 32 bytes
  // The surplus text shows where the field ends: only the first 128 characters can reach the
  // record.
  const std::string description = std::string(128, 'd') + "beyond the field";
  emu::MachineBuilder()
      .display(makeDisplay(kPrimary, "Alpha Adapter", kAttachedPrimary, primaryDriver))
      .display(makeDisplay(name, description, kAttachedPrimary, secondaryDriver))
      .install();
  createObject();
  std::vector<DisplayDeviceRecord> records(2);
  memset(records.data(), 0xAA, records.size() * sizeof records[0]);  // the second record is not cleared
  LONG count = -1;

  EXPECT_EQ(HAL_OK, hal->EnumDevices(&count, records.data()));
  ASSERT_EQ(2, count);
  ASSERT_EQ(32u, name.size());
  // strnlen keeps the read inside the field even if the terminator were missing, so the test would
  // fail instead of running on into the next field.
  EXPECT_EQ(name, std::string(records[1].Name, strnlen(records[1].Name, sizeof records[1].Name)));
  EXPECT_EQ(description.substr(0, 128),
            std::string(records[1].Description, strnlen(records[1].Description, sizeof records[1].Description)));
  // The name fills bytes 0 to 31 and its terminator is byte 32, so byte 33 must still hold the
  // fill. For the description these are bytes 128 and 129.
  EXPECT_EQ((char)0xAA, records[1].Name[33]);  // nothing written after the terminator
  EXPECT_EQ((char)0xAA, records[1].Description[129]);
  EXPECT_EQ(ESC_KIND_8888, recordAt(records.data(), 1).escapeKind());  // the whole name addresses the device
}

TEST_F(DevicesTest, EnumDevicesStopsAtTheDeviceCapacity) {
  emu::MachineBuilder builder;
  // One device more than the capacity is installed. None has a driver, so each Open fails, and the
  // devices are listed all the same.
  for (int i = 1; i <= KVHAL_MAX_DEVICES + 1; ++i)
    builder.display(makeDisplay("\\\\.\\Display" + std::to_string(i), "Adapter", 0, nullptr));
  builder.install();
  createObject();
  std::vector<DisplayDeviceRecord> records(KVHAL_MAX_DEVICES + 1);
  memset(records.data(), 0xAA, records.size() * sizeof records[0]);
  LONG count = -1;

  EXPECT_EQ(HAL_OK, hal->EnumDevices(&count, records.data()));
  EXPECT_EQ(KVHAL_MAX_DEVICES, count);
  EXPECT_EQ("\\\\.\\Display16", recordAt(records.data(), KVHAL_MAX_DEVICES - 1).name());
  EXPECT_EQ((char)0xAA, records[KVHAL_MAX_DEVICES].Name[0]);
  // The listing stops on reaching the capacity and does not ask for a further device, unlike the
  // shorter list above, which ends with a call that returns 0.
  EXPECT_EQ(KVHAL_MAX_DEVICES, emu::machine().callCount("EnumDisplayDevicesA"));
}

TEST_F(DevicesTest, EnumDevicesWithoutMultiMonitorFunctionsListsNothing) {
  emu::MachineBuilder().withoutMultiMonitorFunctions()
      .display(makeDisplay(kPrimary, "Alpha Adapter", kAttachedPrimary, primaryDriver))
      .install();
  createObject();
  DisplayDeviceRecord record;
  memset(&record, 0xAA, sizeof record);
  LONG count = -1;

  // Missing system functions are not an error: the call succeeds with a count of 0.
  EXPECT_EQ(HAL_OK, hal->EnumDevices(&count, &record));
  EXPECT_EQ(0, count);
  // The first record is cleared before any device is looked for, so the caller finds zeros in it
  // even when nothing is listed.
  EXPECT_EQ(Bytes(sizeof record, 0), emu::bytesOf(&record, sizeof record));
}

TEST_F(DevicesTest, EnumDevicesWithNullOutputsWritesNothing) {
  installTwoDisplays();
  emu::machine().clearTrace();
  DisplayDeviceRecord record;
  memset(&record, 0xAA, sizeof record);
  LONG count = -1;
  // Each call has one null pointer and one good one, so the checks below show that the good output
  // is left alone too.
  EXPECT_EQ(HAL_FAIL, hal->EnumDevices(nullptr, &record));
  EXPECT_EQ(HAL_FAIL, hal->EnumDevices(&count, nullptr));
  EXPECT_EQ(-1, count);
  EXPECT_EQ((char)0xAA, record.Name[0]);
  EXPECT_TRUE(emu::machine().actions().empty()) << emu::machine().actionsText();
}

}  // namespace
