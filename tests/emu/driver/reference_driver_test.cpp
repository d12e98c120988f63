// The reference driver spoken to in raw bytes: what it answers at which
// offset, when it leaves a buffer alone, and the faults a test can give it.

#include <stdint.h>
#include <stdio.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/reference_driver.h"

namespace {

using emu::ReferenceDriver;
using Bytes = std::vector<uint8_t>;

// Spells a dword out lowest byte first, whatever the host's byte order, because the packets are
// compared as raw bytes: 0x8000 gives 00 80 00 00.
Bytes le32(uint32_t value) {
  return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

// The terminating zero is part of the expected bytes, so a reply that leaves it out fails the
// comparison when the buffer held something else there.
Bytes text(const std::string& s) {
  Bytes bytes(s.begin(), s.end());
  bytes.push_back(0);
  return bytes;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The offset counts from the start of the packet, header included: the command is at 0, the status
// at 4 and the tag, where there is one, at 8.
struct Field {
  size_t offset;
  Bytes bytes;
};

// Overwrites in place and never grows the packet, so offset plus length must stay within its size.
// When fields overlap, the one put last wins.
void put(Bytes& packet, const Field& field) {
  std::copy(field.bytes.begin(), field.bytes.end(), packet.begin() + field.offset);
}

// A request as a sender builds it: zeros, the command, the tag (none for
// command 2), then its request fields.
Bytes request(size_t size, uint32_t command, const char* tag, const std::vector<Field>& fields = {}) {
  Bytes packet(size, 0);
  put(packet, {0, le32(command)});
  // Exactly four characters are copied, without the terminator, so request data can begin at
  // offset 12. A null tag leaves zeros there.
  if (tag != nullptr) put(packet, {8, Bytes(tag, tag + 4)});
  for (const Field& field : fields) put(packet, field);
  return packet;
}

// Compares two packets and on a mismatch prints the differing 16-byte rows
// of both, with their offsets.
void expectPacket(const Bytes& expected, const Bytes& actual) {
  // The sizes must agree before the rows are compared, because both packets are indexed by the
  // length of the expected one. A failed assertion leaves only this helper, and the calling test
  // goes on.
  ASSERT_EQ(expected.size(), actual.size());
  std::string diff;
  // Long enough for the widest line: 16 bytes at 3 characters each make 48 per side, so a row with
  // its offset and separators takes about 106 characters.
  char line[160];
  for (size_t row = 0; row < expected.size(); row += 16) {
    // The last row may be shorter: a 20-byte packet has a row of 16 and one of 4.
    size_t end = std::min(row + 16, expected.size());
    if (std::equal(expected.begin() + row, expected.begin() + end, actual.begin() + row)) continue;
    std::string left, right;
    for (size_t i = row; i < end; ++i) {
      snprintf(line, sizeof line, "%02X ", expected[i]);
      left += line;
      snprintf(line, sizeof line, "%02X ", actual[i]);
      right += line;
    }
    snprintf(line, sizeof line, "%5zu: %-48s| %s\n", row, left.c_str(), right.c_str());
    diff += line;
  }
  EXPECT_TRUE(diff.empty()) << "offset: expected | actual\n" << diff;
}

// Each of the 256 entries is three equal bytes and a zero, 1024 bytes in all. With the 12-byte
// header that makes the 1036 bytes of a "gam0" packet.
Bytes identityRamp() {
  Bytes ramp;
  for (int i = 0; i < 256; ++i) ramp.insert(ramp.end(), {uint8_t(i), uint8_t(i), uint8_t(i), 0});
  return ramp;
}

// The status dword of a successful answer, expected at offset 4. Requests are sent with 0 there,
// so an unanswered packet cannot be mistaken for it.
const Bytes kOk = le32(0x8000);

class ReferenceDriverTest : public ::testing::Test {
 protected:
  // Each test starts from the configured driver. Tests that loop over rows which change the driver
  // call configure again for each row.
  ReferenceDriverTest() { configure(); }

  // A driver with a distinct value in every field it reports.
  void configure() {
    // Assigning a new driver clears overrides, log and stored settings left by earlier rows. It
    // has to come first, since the lines below fill in the new object.
    driver = ReferenceDriver();
    // Sets more than the refresh rate: the viewport size takes the mode's resolution as well,
    // which is where the 1024 x 768 in the "vpd0" replies comes from.
    driver.modeChanged({1024, 768, 16, 85});
    driver.originFirst = 5;
    // Negative values travel as two's complement dwords: -7 is 0xFFFFFFF9 and is expected as F9 FF
    // FF FF.
    driver.originSecond = uint32_t(-7);
    driver.adjustA = {11, -12, {1, 2, 3, 4}};
    driver.adjustB = {21, -22, {5, 6, 7, 8}};
    driver.modeTable.records = {{640, 480, 8, 60}, {1024, 768, 16, 75}};
    // The second member of a mode table is the count to report. Left empty, the number of records
    // is reported, here 1. Giving "crs0" its own single record shows that it does not fall back on
    // the two records of modeTable.
    driver.crsModeTable = ReferenceDriver::ModeTable{{{800, 600, 8, 72}}, {}};
    driver.facts.value1 = 0x11223344;
    driver.facts.value2 = 0xFFFFFFFF;
    driver.facts.text1 = "T1";
    driver.facts.text2 = "T2";
    driver.facts.sizeMegabytes = 129;
    driver.facts.text3 = "T3";
    driver.facts.file2 = "F2.VXD";
    driver.facts.file1 = "F1.DRV";
    driver.facts.description = "Desc";
    driver.facts.registryNode = "Display\\0001";
  }

  // Sends the packet in one buffer with the given declared sizes (the
  // packet's size by default) and returns the buffer afterwards.
  Bytes send(Bytes packet, int escape = 8889, int inSize = -1, int outSize = -1) {
    // A negative size stands for the packet's own size, so a truly negative declaration cannot be
    // sent through here; the size tests call the driver directly.
    if (inSize < 0) inSize = int(packet.size());
    if (outSize < 0) outSize = int(packet.size());
    // Input and output are the same memory, so the driver must have read what it needs before it
    // overwrites it. The packet was passed by value, which leaves the caller's copy as the sent
    // version to compare with.
    result = driver.escape(escape, inSize, packet.data(), outSize, packet.data());
    return packet;
  }

  ReferenceDriver driver;
  int result = -1;
};

TEST_F(ReferenceDriverTest, IdentificationReplyIsTwentyBytesEvenForTheFourBytesTheProbeDeclares) {
  // Only 4 bytes are declared in each direction, yet the driver fills 20. A sender of command 1
  // therefore has to provide the full 20 bytes whatever it declares.
  Bytes reply = send(request(20, 1, "own0"), 8889, 4, 4);
  expectPacket({/* command */ 1, 0, 0, 0,
                /* status */ 0x00, 0x80, 0, 0,
                /* tag */ 'o', 'w', 'n', '0',
                /* InterfaceId */ 0x4B, 0x48, 0x41, 0x4C,
                /* CommandCount */ 26, 0, 0, 0},
               reply);
  EXPECT_EQ(1, result);
}

// Each command's reply, as the request with status 0x8000 and these fields;
// every other byte must stay as sent.
TEST_F(ReferenceDriverTest, CommandsAnswerAtTheirOffsets) {
  struct Case {
    const char* label;
    size_t size;
    uint32_t command;
    const char* tag;
    std::vector<Field> request;
    std::vector<Field> reply;
  };
  // In the capability map command n is bit (n - 1) % 8 of byte (n - 1) / 8, so 26 is bit 1 of byte
  // 3, the 0x02. The 26 bits need 4 bytes, and with the 8-byte header and a spare byte the packet
  // is 13 long. The mode tables hold 256 records of 10 bytes: 16 + 2560 = 2576 for "crs0" and 30 +
  // 2560 = 2590 for "vwp0".
  const Case cases[] = {
      {"own0 identification", 20, 1, "own0", {},
       {{12, /* InterfaceId */ {0x4B, 0x48, 0x41, 0x4C}}, {16, /* CommandCount */ le32(26)}}},
      {"capability map, count 26 in 13 bytes", 13, 2, nullptr, {},
       // commands 1-4 and 8 | 9-16 | 17 and 24 | 26 | the spare byte
       {{8, {0x8F, 0xFF, 0x81, 0x02, 0x00}}}},
      {"ver0", 1824, 3, "ver0", {},
       {{12, /* DriverValue1 */ le32(0x11223344)},
        {16, /* DriverValue2 */ le32(0xFFFFFFFF)},
        {20, /* DriverText1 */ text("T1")},
        {276, /* DriverText2 */ text("T2")},
        {532, /* SizeMegabytes */ le32(129)},
        {536, /* DriverText3 */ text("T3")},
        {796, /* DriverFile2 */ text("F2.VXD")},
        {1056, /* DriverFile1 */ text("F1.DRV")},
        {1312, /* DriverDescription */ text("Desc")},
        {1568, /* RegistryNode */ text("Display\\0001")}}},
      {"crs0 from its own table", 2576, 4, "crs0", {},
       {{12, /* count */ le32(1)},
        {16, /* 800 x 600, 8 bpp, 72 Hz */ concat({le32(800), le32(600), {8, 72}})}}},
      {"vpd0 8 origin", 20, 8, "vpd0", {},
       {{12, /* first */ le32(5)}, {16, /* second */ {0xF9, 0xFF, 0xFF, 0xFF}}}},
      {"vpd0 9 set origin: status only", 20, 9, "vpd0", {{12, le32(1)}, {16, le32(2)}}, {}},
      {"vpd0 10 viewport size", 20, 10, "vpd0", {},
       {{12, /* width */ le32(1024)}, {16, /* height */ le32(768)}}},
      {"vpd0 11 set size: status only", 20, 11, "vpd0", {{12, le32(800)}, {16, le32(600)}}, {}},
      {"gam0 12 identity ramp", 1036, 12, "gam0", {}, {{12, identityRamp()}}},
      {"gam0 13 set: status only", 1036, 13, "gam0", {{12, {9, 8, 7, 6}}}, {}},
      {"moa0 14 pair A", 36, 14, "moa0", {},
       {{12, /* first */ le32(11)}, {16, /* second */ le32(uint32_t(-12))},
        {20, /* info dwords 20, 24, 28, 32 */ concat({le32(1), le32(2), le32(3), le32(4)})}}},
      {"moa0 15 set A: status only", 36, 15, "moa0", {{12, le32(1)}}, {}},
      {"moa0 16 pair B", 36, 16, "moa0", {},
       {{12, le32(21)}, {16, le32(uint32_t(-22))},
        {20, concat({le32(5), le32(6), le32(7), le32(8)})}}},
      {"moa0 17 set B: status only", 36, 17, "moa0", {{12, le32(1)}}, {}},
      {"res0 refresh in effect", 26, 24, "res0", {{12, le32(0x00400000)}},
       {{25, /* refresh */ {85}}}},
      {"vwp0 table", 2590, 26, "vwp0",
       {{16, le32(1024)}, {20, le32(768)}, {24, {16}}, {25, {75}}},
       {{26, /* count */ le32(2)},
        {30, /* record 0 */ concat({le32(640), le32(480), {8, 60}})},
        {40, /* record 1 */ concat({le32(1024), le32(768), {16, 75}})}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Needed for each row, because the set commands in the table really change the driver, for
    // example its origin and viewport size.
    configure();
    Bytes sent = request(c.size, c.command, c.tag, c.request);
    // Starting from the sent bytes means that request fields must survive in the reply. In the
    // "vwp0" row the wanted mode at offsets 16 to 25 is still there after the answer.
    Bytes expected = sent;
    put(expected, {4, kOk});
    for (const Field& field : c.reply) put(expected, field);
    expectPacket(expected, send(sent));
    EXPECT_EQ(1, result);
  }
}

// A set command changes what the matching get command then reports; a set
// answered with another status is a refusal and changes nothing.
TEST_F(ReferenceDriverTest, SetCommandsChangeWhatGetCommandsReportUnlessRefused) {
  Bytes ramp = identityRamp();
  // Reverses the first of the three colour bytes, so the ramp differs from the default and the
  // channels from one another. The 0xAA in the fourth byte must read back as 0.
  for (int i = 0; i < 256; ++i) ramp[4 * i] = uint8_t(255 - i), ramp[4 * i + 3] = 0xAA;
  Bytes rampReadBack = ramp;
  for (int i = 0; i < 256; ++i) rampReadBack[4 * i + 3] = 0;  // the fourth byte is not kept

  struct Case {
    const char* label;
    size_t size;
    uint32_t set, get;
    const char* tag;
    Field values;
    Field changed;
    Field unchanged;
  };
  // The pair rows send zeros in the four info dwords at offsets 20 to 35, and the get command
  // still reports 1 to 4 or 5 to 8: setting a pair touches its first two values only.
  const Case cases[] = {
      {"origin", 20, 9, 8, "vpd0", {12, concat({le32(3), le32(uint32_t(-4))})},
       {12, concat({le32(3), le32(uint32_t(-4))})}, {12, concat({le32(5), le32(uint32_t(-7))})}},
      {"viewport size", 20, 11, 10, "vpd0", {12, concat({le32(800), le32(600)})},
       {12, concat({le32(800), le32(600)})}, {12, concat({le32(1024), le32(768)})}},
      {"pair A keeps its info", 36, 15, 14, "moa0", {12, concat({le32(7), le32(uint32_t(-8))})},
       {12, concat({le32(7), le32(uint32_t(-8)), le32(1), le32(2), le32(3), le32(4)})},
       {12, concat({le32(11), le32(uint32_t(-12)), le32(1), le32(2), le32(3), le32(4)})}},
      {"pair B keeps its info", 36, 17, 16, "moa0", {12, concat({le32(9), le32(10)})},
       {12, concat({le32(9), le32(10), le32(5), le32(6), le32(7), le32(8)})},
       {12, concat({le32(21), le32(uint32_t(-22)), le32(5), le32(6), le32(7), le32(8)})}},
      {"gamma", 1036, 13, 12, "gam0", {12, ramp}, {12, rampReadBack}, {12, identityRamp()}},
  };
  for (const Case& c : cases) {
    for (bool refused : {false, true}) {
      SCOPED_TRACE(std::string(c.label) + (refused ? ", refused" : ""));
      configure();
      // Status 0 replaces 0x8000 for the set command alone. The get command still answers normally
      // and can report the old values.
      if (refused) driver.answerWithStatus(c.set, 0);
      send(request(c.size, c.set, c.tag, {c.values}));
      Bytes expected = request(c.size, c.get, c.tag);
      put(expected, {4, kOk});
      put(expected, refused ? c.unchanged : c.changed);
      // The get request is built afresh with zeros after the header, so the values in the reply
      // can only come from the driver's state, not from the bytes sent with the set.
      expectPacket(expected, send(request(c.size, c.get, c.tag)));
    }
  }
}

// Declared sizes below a command's packet size leave the buffer alone (the
// whole buffer, which is larger, is compared); command 1 only needs its
// command dword declared.
TEST_F(ReferenceDriverTest, DeclaredSizesDecideWhetherTheDriverAnswers) {
  struct Case {
    const char* label;
    size_t size;
    uint32_t command;
    const char* tag;
    int inSize, outSize;
    bool answered;
  };
  // Most rows sit one byte below the size a command needs, with its exact size tried beside it in
  // some cases. The map needs only its 8-byte header declared. The unused and out-of-range
  // commands get 2590 bytes, the largest packet, so that it is the command and not the size that
  // stops them.
  const Case cases[] = {
      {"own0 declared 4", 20, 1, "own0", 4, 4, true},
      {"own0 declared 3", 20, 1, "own0", 3, 20, false},
      {"capability map declared 7", 13, 2, nullptr, 7, 7, false},
      {"capability map declared 8", 13, 2, nullptr, 8, 8, true},
      {"ver0 1823 in", 1824, 3, "ver0", 1823, 1824, false},
      {"crs0 1 short out", 2576, 4, "crs0", 2576, 2575, false},
      {"vpd0 19 in", 20, 10, "vpd0", 19, 20, false},
      {"vpd0 19 out", 20, 10, "vpd0", 20, 19, false},
      {"vpd0 negative", 20, 10, "vpd0", -1, -1, false},
      {"gam0 1035", 1036, 12, "gam0", 1035, 1035, false},
      {"moa0 35", 36, 14, "moa0", 35, 35, false},
      {"res0 25", 26, 24, "res0", 25, 25, false},
      {"res0 26", 26, 24, "res0", 26, 26, true},
      {"vwp0 2589", 2590, 26, "vwp0", 2589, 2590, false},
      {"unused command 5", 2590, 5, "crs0", 2590, 2590, false},
      {"unused command 25", 2590, 25, "res0", 2590, 2590, false},
      {"command 0", 2590, 0, "own0", 2590, 2590, false},
      {"command 27", 2590, 27, "vwp0", 2590, 2590, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Bytes sent = request(c.size, c.command, c.tag);
    Bytes reply = sent;
    // Calls the driver directly because send would turn the -1 of the negative row into the packet
    // size.
    EXPECT_EQ(c.answered ? 1 : 0, driver.escape(8889, c.inSize, reply.data(), c.outSize, reply.data()));
    if (c.answered) {
      EXPECT_EQ(kOk, Bytes(reply.begin() + 4, reply.begin() + 8));
    } else {
      expectPacket(sent, reply);
    }
  }
}

TEST_F(ReferenceDriverTest, AnswersOnlyItsOwnEscapeNumber) {
  struct Case {
    int configured, sent;
    bool answered;
  };
  // A configured number of 0 switches the driver off: it does not answer 8888 or 8889, and not
  // even an escape numbered 0.
  const Case cases[] = {{8889, 8889, true}, {8889, 8888, false}, {8888, 8888, true},
                        {8888, 8889, false}, {0, 8889, false},    {0, 8888, false},
                        {0, 0, false},       {8889, 0, false},    {8889, 1234, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.configured) + " sent " + std::to_string(c.sent));
    driver.escapeNumber = c.configured;
    Bytes sent = request(20, 1, "own0");
    Bytes reply = send(sent, c.sent, 4, 4);
    EXPECT_EQ(c.answered ? 1 : 0, result);
    // Besides the return value the buffer is checked: an ignored escape must leave it exactly as
    // it was sent.
    EXPECT_EQ(c.answered, reply != sent);
  }
}

// The faults a test can give a command, on "vpd0" 10 unless said.
TEST_F(ReferenceDriverTest, OverridesReplaceTheProtocolAnswer) {
  // Thirty distinct nonzero bytes, longer than any 20-byte packet here, so the place where the
  // copy is cut can be seen in the result.
  Bytes bytes30;
  for (int i = 1; i <= 30; ++i) bytes30.push_back(uint8_t(i));
  struct Case {
    const char* label;
    std::function<void(ReferenceDriver&)> setUp;
    uint32_t command;
    int declared;
    Bytes expected;  // the 24-byte buffer afterwards (4 bytes past the packet)
  };
  // Replacement bytes overwrite the whole packet, command and status included. A different status
  // does not hold back the fields: width 1024 (00 04) and height 768 (00 03) are still written, so
  // a caller has to look at the status before using them.
  const Case cases[] = {
      {"unanswered", [](ReferenceDriver& d) { d.leaveUnanswered(10); }, 10, 20,
       {10, 0, 0, 0, /* status */ 0, 0, 0, 0, 'v', 'p', 'd', '0', 0, 0, 0, 0, 0, 0, 0, 0,
        /* past */ 0, 0, 0, 0}},
      {"other status, fields still written", [](ReferenceDriver& d) { d.answerWithStatus(10, 1); },
       10, 20,
       {10, 0, 0, 0, /* status */ 1, 0, 0, 0, 'v', 'p', 'd', '0', /* width */ 0x00, 0x04, 0, 0,
        /* height */ 0x00, 0x03, 0, 0, /* past */ 0, 0, 0, 0}},
      {"bytes, cut at the declared size",
       [&](ReferenceDriver& d) { d.answerWithBytes(10, bytes30); }, 10, 20,
       concat({Bytes(bytes30.begin(), bytes30.begin() + 20), {0, 0, 0, 0}})},
      {"bytes for own0 fill 20 bytes though 4 are declared",
       [&](ReferenceDriver& d) { d.answerWithBytes(1, bytes30); }, 1, 4,
       concat({Bytes(bytes30.begin(), bytes30.begin() + 20), {0, 0, 0, 0}})},
      {"back to normal",
       [](ReferenceDriver& d) {
         // The order is the point of this row: answerNormally has to cancel the override set just
         // before it.
         d.leaveUnanswered(10);
         d.answerNormally(10);
       },
       10, 20,
       {10, 0, 0, 0, 0x00, 0x80, 0, 0, 'v', 'p', 'd', '0', 0x00, 0x04, 0, 0, 0x00, 0x03, 0, 0,
        0, 0, 0, 0}},
      {"wrong InterfaceId and count 0",
       [](ReferenceDriver& d) {
         d.interfaceId = 0x12345678;
         d.commandCount = 0;
       },
       1, 4,
       {1, 0, 0, 0, 0x00, 0x80, 0, 0, 'o', 'w', 'n', '0', /* InterfaceId */ 0x78, 0x56, 0x34, 0x12,
        /* CommandCount */ 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Clears the override of the previous row before this row applies its own.
    configure();
    c.setUp(driver);
    // The buffer is 4 bytes longer than the packet, and those bytes must remain 0 even when 30
    // replacement bytes are on offer.
    Bytes buffer = request(24, c.command, c.command == 1 ? "own0" : "vpd0");
    result = driver.escape(8889, c.declared, buffer.data(), c.declared, buffer.data());
    expectPacket(c.expected, buffer);
  }
}

TEST_F(ReferenceDriverTest, CapabilityMapCoversTheCountAndStopsAtTheDeclaredSize) {
  struct Case {
    const char* label;
    uint32_t count;
    std::vector<uint8_t> map;  // empty: the default
    int declared;
    Bytes expected;  // 12-byte buffer afterwards
  };
  // Thirteen commands need 2 map bytes and a spare one, which fills offsets 8 to 10 and leaves the
  // 0xEE at 11. In the configured map 0x18 sets bits 3 and 4 of the second byte, commands 12 and
  // 13. With 9 bytes declared only one map byte fits, although 26 commands would need four.
  const Case cases[] = {
      {"default for 13 commands", 13, {}, 11,
       {2, 0, 0, 0, 0x00, 0x80, 0, 0, /* map */ 0x8F, 0x1F, /* spare */ 0, /* past */ 0xEE}},
      {"default for 8 commands", 8, {}, 10,
       {2, 0, 0, 0, 0x00, 0x80, 0, 0, /* map */ 0x8F, /* spare */ 0, /* past */ 0xEE, 0xEE}},
      {"configured, only 1, 12, 13", 13, {0x01, 0x18}, 11,
       {2, 0, 0, 0, 0x00, 0x80, 0, 0, 0x01, 0x18, 0, 0xEE}},
      {"declared size shorter than the map", 26, {}, 9,
       {2, 0, 0, 0, 0x00, 0x80, 0, 0, 0x8F, 0xEE, 0xEE, 0xEE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    driver.commandCount = c.count;
    // Without the reset, the map configured by one row would stay in force for the next row that
    // wants the default.
    driver.capabilityMap.reset();
    if (!c.map.empty()) driver.capabilityMap = c.map;
    Bytes buffer(12, 0xEE);
    // Only the command and a zero status are written over the 0xEE filler, so each byte the driver
    // adds from offset 8 on can be told from one it left alone.
    put(buffer, {0, concat({le32(2), le32(0)})});
    driver.escape(8889, c.declared, buffer.data(), c.declared, buffer.data());
    expectPacket(c.expected, buffer);
  }
}

TEST_F(ReferenceDriverTest, ModeTablesWriteAtMost256RecordsAndNeverPastThePacket) {
  std::vector<ReferenceDriver::ModeRecord> records;
  // Each record is recognisable by its position, so a skipped or shifted one shows up. 300 of them
  // are more than the 256 a packet can hold.
  for (uint32_t i = 0; i < 300; ++i) records.push_back({i, 1000 + i, 32, uint8_t(i)});
  // The count is left to the driver here and comes out as 300, the number of records held rather
  // than the number written. The "crs0" table states 999, which is reported as given.
  driver.modeTable = {records, {}};
  driver.crsModeTable = ReferenceDriver::ModeTable{records, 999};
  struct Case {
    const char* label;
    size_t size;
    uint32_t command;
    const char* tag;
    size_t countOffset;
    uint32_t count;
  };
  const Case cases[] = {{"vwp0", 2590, 26, "vwp0", 26, 300}, {"crs0", 2576, 4, "crs0", 12, 999}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Eight bytes of 0xEE follow the packet and would be overwritten by a 257th record.
    Bytes buffer = request(c.size + 8, c.command, c.tag);
    std::fill(buffer.begin() + c.size, buffer.end(), 0xEE);
    result = driver.escape(8889, int(c.size), buffer.data(), int(c.size), buffer.data());
    Bytes expected = buffer;
    put(expected, {4, kOk});
    put(expected, {c.countOffset, le32(c.count)});
    for (uint32_t i = 0; i < 256; ++i) {
      // A record takes 10 bytes: width, height, depth and refresh. In "vwp0" record 255 begins at
      // 26 + 4 + 2550 = 2580 and ends at 2589, the last byte of the packet. In "crs0" it ends at
      // 2575 in the same way.
      put(expected, {c.countOffset + 4 + 10 * i, concat({le32(i), le32(1000 + i), {32, uint8_t(i)}})});
    }
    std::fill(expected.begin() + c.size, expected.end(), 0xEE);  // record 255 ends the packet
    expectPacket(expected, buffer);
  }
}

TEST_F(ReferenceDriverTest, RecordsTheLastViewportModeRequest) {
  EXPECT_FALSE(driver.lastViewportModeRequest);
  // The wanted mode is read from offset 16 (width), 20 (height), 24 (depth) and 25 (refresh), and
  // is kept apart from the driver's current mode.
  send(request(2590, 26, "vwp0", {{16, le32(1280)}, {20, le32(1024)}, {24, {32}}, {25, {75}}}));
  ASSERT_TRUE(driver.lastViewportModeRequest);
  EXPECT_EQ(1280u, driver.lastViewportModeRequest->width);
  EXPECT_EQ(1024u, driver.lastViewportModeRequest->height);
  EXPECT_EQ(32, driver.lastViewportModeRequest->depth);
  EXPECT_EQ(75, driver.lastViewportModeRequest->refresh);
}

TEST_F(ReferenceDriverTest, TagsAreCheckedOnlyWhenAsked) {
  Bytes wrongTag = request(20, 10, "res0");
  // With checking off, the command number alone decides: command 10 is answered although it
  // carries the tag "res0".
  EXPECT_NE(wrongTag, send(wrongTag));
  driver.checkTags = true;
  // With checking on, the same packet is refused like any unanswered one: buffer unchanged and
  // result 0.
  expectPacket(wrongTag, send(wrongTag));
  EXPECT_EQ(0, result);
  EXPECT_NE(request(20, 10, "vpd0"), send(request(20, 10, "vpd0")));
  Bytes map = request(13, 2, nullptr);  // command 2 carries no tag
  EXPECT_NE(map, send(map));
}

TEST_F(ReferenceDriverTest, DriverTextsAreCutAtTheirFieldWidth) {
  driver.facts.text1 = std::string(256, 'a');   // fills the field, no terminator
  driver.facts.text2 = std::string(300, 'b');   // cut at 256
  driver.facts.text3 = std::string(259, 'c');   // one short: terminated
  Bytes reply = send(request(1824, 3, "ver0"));
  EXPECT_EQ(Bytes(256, 'a'), Bytes(reply.begin() + 20, reply.begin() + 276));
  EXPECT_EQ(Bytes(256, 'b'), Bytes(reply.begin() + 276, reply.begin() + 532));
  // The number directly behind the cut text must still be 129, so the surplus 44 characters of
  // text2 were dropped and did not run on into it.
  EXPECT_EQ(le32(129), Bytes(reply.begin() + 532, reply.begin() + 536));
  // This field is 260 bytes wide, from 536 to 795, so 259 characters leave room for exactly one
  // terminator.
  EXPECT_EQ(concat({Bytes(259, 'c'), {0}}), Bytes(reply.begin() + 536, reply.begin() + 796));
}

TEST_F(ReferenceDriverTest, ModeChangeSetsRefreshAndResetsTheViewportOnANewResolution) {
  // Makes the viewport differ from the 1024 x 768 screen. Otherwise the next step could not tell a
  // viewport that was kept from one that was reset.
  send(request(20, 11, "vpd0", {{12, le32(800)}, {16, le32(600)}}));
  driver.modeChanged({1024, 768, 16, 60});  // refresh only: the viewport stays
  EXPECT_EQ(60, send(request(26, 24, "res0"))[25]);
  EXPECT_EQ(800u, driver.viewportWidth);
  // The refresh is reported in the single byte at offset 25, so 300 has to be capped at 255;
  // simply cut to a byte it would read as 44.
  driver.modeChanged({1280, 1024, 16, 300});  // new resolution; refresh capped at 255
  EXPECT_EQ(255, send(request(26, 24, "res0"))[25]);
  EXPECT_EQ(1280u, driver.viewportWidth);
  EXPECT_EQ(1024u, driver.viewportHeight);
}

TEST_F(ReferenceDriverTest, LogsEveryCallWithItsDeclaredSizes) {
  send(request(20, 1, "own0"), 8889, 4, 4);
  send(request(20, 1, "own0"), 8888, 4, 4);
  send(request(20, 10, "vpd0"), 8889, 20, 19);
  // Two declared bytes are too few to hold the command dword, so the log shows command 0 although
  // the buffer contains 10.
  send(request(20, 10, "vpd0"), 8889, 2, 2);
  ASSERT_EQ(4u, driver.log.size());
  struct Expected {
    int escape;
    uint32_t command;
    int inSize, outSize;
    bool answered;
  };
  // Unanswered calls are logged too, in the order they were made. A wrong escape number (8888)
  // still has its command recorded, and sizes appear as declared, not as the real buffer length.
  const Expected expected[] = {
      {8889, 1, 4, 4, true}, {8888, 1, 4, 4, false}, {8889, 10, 20, 19, false}, {8889, 0, 2, 2, false}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(expected[i].escape, driver.log[i].escapeNumber);
    EXPECT_EQ(expected[i].command, driver.log[i].command);
    EXPECT_EQ(expected[i].inSize, driver.log[i].inSize);
    EXPECT_EQ(expected[i].outSize, driver.log[i].outSize);
    EXPECT_EQ(expected[i].answered, driver.log[i].answered);
  }
}

}  // namespace
