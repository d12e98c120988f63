#include "driver/connection.h"

#include "base/bytes.h"
#include "driver/escape_channel.h"

namespace {

// "own0" identification packet: 20 bytes; the probe declares only 4.
const DWORD IDENTIFY_PACKET_SIZE = 20;
const DWORD PROBE_DECLARED_SIZE = 4;
const DWORD IDENTIFY_INTERFACE_ID_OFFSET = 12;
const DWORD IDENTIFY_COMMAND_COUNT_OFFSET = 16;

// The protocol numbers its commands below 32; a driver that claims more than
// 65535 is not believed (its map would cost the client's process up to
// 512 MiB and a buffer of that size through the escape).
const DWORD MAX_COMMAND_COUNT = 0xFFFF;

// 8-byte header, one bit per command rounded up to whole bytes, one byte
// more. `count` is at least 1, so the unsigned arithmetic cannot wrap.
DWORD capabilityBufferSize(DWORD count) { return 10 + (count - 1) / 8; }

// One probe exchange; the driver is ours when it answers with our interface
// identifier and a non-zero command count.
bool probeAccepts(const DeviceState* device, DWORD escapeNumber, BYTE* packet) {
  EscapeChannel(device->DeviceName, escapeNumber, packet, PROBE_DECLARED_SIZE);
  return replyIsOk(packet) && readU32le(packet, IDENTIFY_INTERFACE_ID_OFFSET) == DRIVER_INTERFACE_ID &&
         readU32le(packet, IDENTIFY_COMMAND_COUNT_OFFSET) != 0;
}

// The escape number the driver accepts, 8889 tried first; 0 for none.
DWORD probeEscapeNumber(const DeviceState* device) {
  BYTE packet[IDENTIFY_PACKET_SIZE];
  beginPacket(packet, sizeof packet, CMD_IDENTIFY, TAG_OWN0);
  if (probeAccepts(device, ESCAPE_NUMBER_8889, packet)) return ESCAPE_NUMBER_8889;
  // The second exchange resends the buffer as the first one left it.
  if (probeAccepts(device, ESCAPE_NUMBER_8888, packet)) return ESCAPE_NUMBER_8888;
  return 0;
}

// The identification exchange at full size: the number of commands the
// capability map covers, 0 when the driver does not answer.
DWORD identifyCommandCount(const DeviceState* device) {
  BYTE packet[IDENTIFY_PACKET_SIZE];
  beginPacket(packet, sizeof packet, CMD_IDENTIFY, TAG_OWN0);
  if (!sendPacket(device, packet, sizeof packet)) return 0;
  return readU32le(packet, IDENTIFY_COMMAND_COUNT_OFFSET);
}

// Allocates the capability buffer (movable, zero-initialised, kept locked),
// hands it to the device state and asks the driver to fill it with command 2.
bool fetchCapabilityMap(DeviceState* device, DWORD count) {
  DWORD size = capabilityBufferSize(count);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  if (block == nullptr) return false;
  BYTE* map = (BYTE*)GlobalLock(block);
  if (map == nullptr) {
    GlobalFree(block);
    return false;
  }
  device->capabilityMap = map;
  device->capabilityCount = count;
  writeU32le(map, PACKET_COMMAND_OFFSET, CMD_CAPABILITIES);
  return sendPacket(device, map, size);
}

}  // namespace

bool connectDriver(DeviceState* device) {
  device->releaseCapabilityMap();
  device->escapeNumber = probeEscapeNumber(device);
  if (device->escapeNumber == 0) return false;
  DWORD count = identifyCommandCount(device);
  if (count == 0 || count > MAX_COMMAND_COUNT) return false;
  return fetchCapabilityMap(device, count);
}

void dropDriver(DeviceState* device) {
  device->escapeNumber = 0;
  device->releaseCapabilityMap();
}
