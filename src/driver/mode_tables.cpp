// The mode-table escapes "res0", "vwp0" and "crs0".
#include "driver/mode_tables.h"

#include "base/bytes.h"
#include "driver/escape_channel.h"

namespace {

// "res0" request and reply fields.
const DWORD RES0_FLAGS_OFFSET = 12;
const DWORD RES0_FLAGS = 0x00400000;
const DWORD RES0_REFRESH_OFFSET = 25;

// "vwp0" request fields and table.
const DWORD VWP0_WIDTH_OFFSET = 16;
const DWORD VWP0_HEIGHT_OFFSET = 20;
const DWORD VWP0_DEPTH_OFFSET = 24;
const DWORD VWP0_REFRESH_OFFSET = 25;
const DWORD VWP0_COUNT_OFFSET = 26;
const DWORD VWP0_RECORDS_OFFSET = 30;

// "crs0" table.
const DWORD CRS0_COUNT_OFFSET = 12;
const DWORD CRS0_RECORDS_OFFSET = 16;

// Record fields.
const DWORD RECORD_WIDTH_OFFSET = 0;
const DWORD RECORD_HEIGHT_OFFSET = 4;
const DWORD RECORD_DEPTH_OFFSET = 8;
const DWORD RECORD_REFRESH_OFFSET = 9;

static_assert(VWP0_RECORDS_OFFSET + MODE_TABLE_SLOTS * MODE_TABLE_RECORD_SIZE == VWP0_PACKET_SIZE,
              "the vwp0 table fills its packet");
static_assert(CRS0_RECORDS_OFFSET + MODE_TABLE_SLOTS * MODE_TABLE_RECORD_SIZE == CRS0_PACKET_SIZE,
              "the crs0 table fills its packet");

void describeTable(const BYTE* packet, DWORD countOffset, DWORD recordsOffset, ModeTableReply* table) {
  DWORD count = readU32le(packet, countOffset);
  table->packet = packet;
  table->firstRecordOffset = recordsOffset;
  table->count = count > MODE_TABLE_SLOTS ? MODE_TABLE_SLOTS : count;
}

}  // namespace

ModeTableRecord readModeTableRecord(const ModeTableReply& table, DWORD index) {
  DWORD offset = table.firstRecordOffset + index * MODE_TABLE_RECORD_SIZE;
  ModeTableRecord record;
  record.width = readU32le(table.packet, offset + RECORD_WIDTH_OFFSET);
  record.height = readU32le(table.packet, offset + RECORD_HEIGHT_OFFSET);
  record.bitsPerPixel = readU8(table.packet, offset + RECORD_DEPTH_OFFSET);
  record.refresh = readU8(table.packet, offset + RECORD_REFRESH_OFFSET);
  return record;
}

bool queryCurrentRefresh(const DeviceState* device, BYTE* refresh) {
  BYTE packet[RES0_PACKET_SIZE];
  beginPacket(packet, sizeof packet, CMD_CURRENT_RESOLUTION, TAG_RES0);
  writeU32le(packet, RES0_FLAGS_OFFSET, RES0_FLAGS);
  if (!sendPacket(device, packet, sizeof packet)) return false;
  *refresh = readU8(packet, RES0_REFRESH_OFFSET);
  return true;
}

bool queryViewportModeTable(const DeviceState* device, DWORD width, DWORD height, DWORD bitsPerPixel,
                            DWORD refresh, BYTE* packet, ModeTableReply* table) {
  beginPacket(packet, VWP0_PACKET_SIZE, CMD_VIEWPORT_MODE_TABLE, TAG_VWP0);
  writeU32le(packet, VWP0_WIDTH_OFFSET, width);
  writeU32le(packet, VWP0_HEIGHT_OFFSET, height);
  writeU8(packet, VWP0_DEPTH_OFFSET, (BYTE)bitsPerPixel);
  writeU8(packet, VWP0_REFRESH_OFFSET, (BYTE)refresh);
  if (!sendPacket(device, packet, VWP0_PACKET_SIZE)) return false;
  describeTable(packet, VWP0_COUNT_OFFSET, VWP0_RECORDS_OFFSET, table);
  return true;
}

bool queryModeTable(const DeviceState* device, BYTE* packet, ModeTableReply* table) {
  beginPacket(packet, CRS0_PACKET_SIZE, CMD_MODE_TABLE, TAG_CRS0);
  if (!sendPacket(device, packet, CRS0_PACKET_SIZE)) return false;
  describeTable(packet, CRS0_COUNT_OFFSET, CRS0_RECORDS_OFFSET, table);
  return true;
}
