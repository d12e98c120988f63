// The driver's mode-table escapes: the current-resolution request "res0"
// (command 24), the viewport mode table "vwp0" (command 26) and the mode
// table "crs0" (command 4). Each operation clears its packet, sends it, and
// answers whether the driver carried it out; nothing is cached.
//
// The tables stay in the caller's packet (on its stack) and are read record
// by record at their offsets; a reply count above the 256 slots the packet
// holds is read as 256.
#pragma once

#include "driver/device_state.h"
#include "platform.h"

const DWORD RES0_PACKET_SIZE = 26;
const DWORD VWP0_PACKET_SIZE = 2590;
const DWORD CRS0_PACKET_SIZE = 2576;
const DWORD MODE_TABLE_SLOTS = 256;
const DWORD MODE_TABLE_RECORD_SIZE = 10;

// One mode the driver offers, decoded from its 10 wire bytes.
struct ModeTableRecord {
  DWORD width;
  DWORD height;
  BYTE bitsPerPixel;
  BYTE refresh;
};

// A table as it lies in a reply packet.
struct ModeTableReply {
  const BYTE* packet;
  DWORD firstRecordOffset;  // offset of record 0 in the packet
  DWORD count;              // records to read, at most MODE_TABLE_SLOTS
};

// Record `index` (below table.count) of the table.
ModeTableRecord readModeTableRecord(const ModeTableReply& table, DWORD index);

// "res0": the refresh rate in effect (reply byte 25).
bool queryCurrentRefresh(const DeviceState* device, BYTE* refresh);

// "vwp0" for the given mode, in `packet` of VWP0_PACKET_SIZE bytes. Depth
// and refresh travel as their low 8 bits. On an answer, `table` describes
// the reply's records.
bool queryViewportModeTable(const DeviceState* device, DWORD width, DWORD height, DWORD bitsPerPixel,
                            DWORD refresh, BYTE* packet, ModeTableReply* table);

// "crs0", in `packet` of CRS0_PACKET_SIZE bytes.
bool queryModeTable(const DeviceState* device, BYTE* packet, ModeTableReply* table);
