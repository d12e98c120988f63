// The mode-table escapes on the wire: the exact "res0", "vwp0" and "crs0"
// requests, records read at their offsets up to the packet's last byte, a
// count above 256, and replies that do not carry 0x8000.
#include "driver/mode_tables.h"

#include "settings_fixture.h"

namespace settings_test {
namespace {

// Checks the three mode-table queries from both sides: the request bytes they send, and what they
// make of replies built by hand or by the reference driver. The fixture supplies hal and driver;
// the caller supplies the packet buffer, and a successful query describes the table found in it
// through a ModeTableReply, which readModeTableRecord then reads record by record. A reply with
// any status but 0x8000 must leave the caller's outputs untouched.
class ModeTablesTest : public SettingsTest {};

// Four 4-byte fields fill bytes 0 to 15 and nine zeros bytes 16 to 24, which puts the refresh byte
// at 25, the last of 26.
const Bytes kRes0Request = {
    /* command 24 */ 24, 0, 0, 0,
    /* status */ 0, 0, 0, 0,
    /* tag */ 'r', 'e', 's', '0',
    /* 0x00400000 */ 0, 0, 0x40, 0,
    /* 16..24 */ 0, 0, 0, 0, 0, 0, 0, 0, 0,
    /* refresh */ 0,
};

TEST_F(ModeTablesTest, Res0IsTwentySixBytesAndAnswersTheRefreshByte) {
  driver->refreshInEffect = 85;
  BYTE refresh = 0;
  ASSERT_TRUE(queryCurrentRefresh(hal, &refresh));
  EXPECT_EQ(85, refresh);
  ASSERT_EQ(1u, emu::machine().escapes().size());
  EXPECT_EQ("", emu::hexDiff(kRes0Request, emu::machine().escapes()[0].in));
  EXPECT_EQ("ExtEscape(\\\\.\\Display1,8889,26,26)=1", emu::machine().actions("ExtEscape")[0]);
}

// The "vwp0" request: the mode at 16, 20, 24, 25; zero elsewhere up to 2590.
Bytes vwp0Request(uint32_t width, uint32_t height, uint8_t depth, uint8_t refresh) {
  Bytes packet = {
      /* command 26 */ 26, 0, 0, 0,
      /* status */ 0, 0, 0, 0,
      /* tag */ 'v', 'w', 'p', '0',
      /* 12..15 */ 0, 0, 0, 0,
      /* width */ 0, 0, 0, 0,
      /* height */ 0, 0, 0, 0,
      /* depth */ depth,
      /* refresh */ refresh,
  };
  // The zeros in the list above only hold the places of width and height; depth and refresh are
  // single bytes and are already in.
  putU32(packet, 16, width);
  putU32(packet, 20, height);
  // The 26 bytes so far, 4 for the count and 256 records of 10 bytes make 2590.
  packet.resize(2590, 0);  // count and 256 record slots
  return packet;
}

TEST_F(ModeTablesTest, Vwp0CarriesTheModeAtItsOffsets) {
  struct Case {
    const char* label;
    // Depth and refresh are wider here than in the packet, which lets the last row pass 0x110 and
    // 0x13C and expect 0x10 and 0x3C, that is 16 and 60.
    DWORD width, height, depth, refresh;
    Bytes expected;
  } cases[] = {
      {"1024x768x16 at 75", 1024, 768, 16, 75, vwp0Request(1024, 768, 16, 75)},
      {"depth 32", 640, 480, 32, 60, vwp0Request(640, 480, 32, 60)},
      {"depth and refresh sent as their low 8 bits", 800, 600, 0x110, 0x13C, vwp0Request(800, 600, 0x10, 0x3C)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    emu::machine().clearTrace();
    // The buffer is not initialised, so the zeros expected in the request must be written by the
    // query itself.
    BYTE packet[VWP0_PACKET_SIZE];
    ModeTableReply table;
    ASSERT_TRUE(queryViewportModeTable(hal, c.width, c.height, c.depth, c.refresh, packet, &table));
    ASSERT_EQ(1u, emu::machine().escapes().size());
    EXPECT_EQ("", emu::hexDiff(c.expected, emu::machine().escapes()[0].in));
    EXPECT_EQ(2590, emu::machine().escapes()[0].outSize);
  }
}

TEST_F(ModeTablesTest, Crs0IsTheHeaderAndZeros) {
  Bytes expected = {/* command 4 */ 4, 0, 0, 0, /* status */ 0, 0, 0, 0, /* tag */ 'c', 'r', 's', '0'};
  // 12 header bytes, 4 for the count and 256 records of 10 bytes make 2576.
  expected.resize(2576, 0);
  BYTE packet[CRS0_PACKET_SIZE];
  ModeTableReply table;
  ASSERT_TRUE(queryModeTable(hal, packet, &table));
  ASSERT_EQ(1u, emu::machine().escapes().size());
  EXPECT_EQ("", emu::hexDiff(expected, emu::machine().escapes()[0].in));
}

// A reply built byte by byte: status 0x8000, `count` at countOffset, and
// record i = (1000 + i) x (2000 + i), depth i, refresh 255 - i in every slot.
Bytes fullTableReply(size_t size, size_t countOffset, uint32_t count) {
  Bytes reply(size, 0);
  putU32(reply, 4, 0x8000);
  putU32(reply, countOffset, count);
  for (uint32_t i = 0; i < 256; ++i) {
    // With the count at 26, record 255 starts at 26 + 4 + 2550 = 2580 and its refresh byte is at
    // 2589, the last of 2590.
    size_t record = countOffset + 4 + 10 * i;
    putU32(reply, record, 1000 + i);
    putU32(reply, record + 4, 2000 + i);
    reply[record + 8] = uint8_t(i);
    // i and 255 - i are never equal, so swapped depth and refresh bytes would show in every
    // record.
    reply[record + 9] = uint8_t(255 - i);
  }
  return reply;
}

// secondRecordOffset is where record 1 starts in the packet: 26 + 4 + 10 = 40 for "vwp0", 12 + 4 +
// 10 = 26 for "crs0".
void expectFullTable(const ModeTableReply& table, DWORD secondRecordOffset) {
  ASSERT_EQ(256u, table.count);
  EXPECT_EQ(secondRecordOffset, table.firstRecordOffset + 10);
  for (DWORD i = 0; i < 256; ++i) {
    ModeTableRecord record = readModeTableRecord(table, i);
    ASSERT_EQ(1000 + i, record.width) << "record " << i;
    ASSERT_EQ(2000 + i, record.height) << "record " << i;
    ASSERT_EQ(i, record.bitsPerPixel) << "record " << i;
    ASSERT_EQ(255 - i, record.refresh) << "record " << i;
  }
}

TEST_F(ModeTablesTest, FullTablesEndAtThePacketsLastByte) {
  struct Case {
    const char* label;
    // The packet has room for 256 records only, so a larger count must be cut before it is used to
    // index them.
    uint32_t replyCount;
  } cases[] = {{"count 256", 256}, {"count above 256 reads as 256", 1000}, {"count 0xFFFFFFFF", 0xFFFFFFFFu}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    driver->answerWithBytes(26, fullTableReply(2590, 26, c.replyCount));
    driver->answerWithBytes(4, fullTableReply(2576, 12, c.replyCount));
    BYTE viewportPacket[VWP0_PACKET_SIZE];
    BYTE modePacket[CRS0_PACKET_SIZE];
    ModeTableReply viewportTable, modeTable;
    ASSERT_TRUE(queryViewportModeTable(hal, 800, 600, 16, 60, viewportPacket, &viewportTable));
    ASSERT_TRUE(queryModeTable(hal, modePacket, &modeTable));
    expectFullTable(viewportTable, 40);
    expectFullTable(modeTable, 26);
    // The last record's refresh byte is the packet's last byte.
    EXPECT_EQ(viewportTable.firstRecordOffset + 2560, VWP0_PACKET_SIZE);
    EXPECT_EQ(modeTable.firstRecordOffset + 2560, CRS0_PACKET_SIZE);
  }
}

TEST_F(ModeTablesTest, OnlyStatus8000CountsAsAnswered) {
  struct Case {
    const char* label;
    // 0x8001 and 0x18000 both contain the 0x8000 bit, and the low 16 bits of 0x18000 are exactly
    // 0x8000, so only a comparison of all 32 bits refuses every row.
    uint32_t status;
  } cases[] = {{"status 0", 0}, {"status 0x8001", 0x8001}, {"status 0x80", 0x80}, {"status 0x00018000", 0x18000}};
  // The driver has real data to give, so a failure below comes from the status alone.
  driver->refreshInEffect = 72;
  driver->modeTable.records = {{800, 600, 16, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (uint32_t command : {24u, 26u, 4u}) driver->answerWithStatus(command, c.status);
    BYTE refresh = 99;
    EXPECT_FALSE(queryCurrentRefresh(hal, &refresh));
    EXPECT_EQ(99, refresh) << "an unanswered reply is not read";
    BYTE viewportPacket[VWP0_PACKET_SIZE];
    BYTE modePacket[CRS0_PACKET_SIZE];
    // 77 is a marker: it must survive both failed queries.
    ModeTableReply table = {nullptr, 0, 77};
    EXPECT_FALSE(queryViewportModeTable(hal, 800, 600, 16, 60, viewportPacket, &table));
    EXPECT_FALSE(queryModeTable(hal, modePacket, &table));
    EXPECT_EQ(77u, table.count);
  }
}

TEST_F(ModeTablesTest, ADriverThatLeavesTheBufferAloneIsUnanswered) {
  for (uint32_t command : {24u, 26u, 4u}) driver->leaveUnanswered(command);
  BYTE refresh = 0;
  // Sized for the larger "vwp0" packet, so it can also hold the 2576 bytes of "crs0".
  BYTE packet[VWP0_PACKET_SIZE];
  ModeTableReply table;
  EXPECT_FALSE(queryCurrentRefresh(hal, &refresh));
  EXPECT_FALSE(queryViewportModeTable(hal, 800, 600, 16, 60, packet, &table));
  EXPECT_FALSE(queryModeTable(hal, packet, &table));
  hal->escapeNumber = 0;  // a new object: nothing is sent
  EXPECT_FALSE(queryCurrentRefresh(hal, &refresh));
}

}  // namespace
}  // namespace settings_test
