#include "driver/escape_channel.h"

#include "base/bytes.h"
#include "system/display_names.h"

void EscapeChannel(const CHAR* deviceName, DWORD escapeNumber, BYTE* buffer, DWORD size) {
  if (escapeNumber == 0) return;
  HDC dc = createDisplayContext(deviceName, isPrimaryDisplayAlias(deviceName));
  if (dc == nullptr) return;  // nothing sent: the status stays 0
  ExtEscape(dc, (INT)escapeNumber, (INT)size, (LPCSTR)buffer, (INT)size, (LPSTR)buffer);
  DeleteDC(dc);
}

int EscapeKind(const DeviceState* device) {
  if (device->escapeNumber == ESCAPE_NUMBER_8888) return ESC_KIND_8888;
  if (device->escapeNumber == ESCAPE_NUMBER_8889) return ESC_KIND_8889;
  return ESC_KIND_NONE;
}

bool isCommandSupported(const DeviceState* device, DWORD command) {
  if (command == 0 || command > device->capabilityCount || device->capabilityMap == nullptr) return false;
  DWORD bit = (command - 1) % 8;
  DWORD byte = 8 + (command - 1) / 8;
  return (device->capabilityMap[byte] >> bit) & 1;
}

void beginPacket(BYTE* packet, DWORD size, DWORD command, DWORD tag) {
  clearBytes(packet, size);
  writeU32le(packet, PACKET_COMMAND_OFFSET, command);
  writeU32le(packet, PACKET_TAG_OFFSET, tag);
}

bool replyIsOk(const BYTE* packet) { return readU32le(packet, PACKET_STATUS_OFFSET) == ESCAPE_STATUS_OK; }

bool sendPacket(const DeviceState* device, BYTE* packet, DWORD size) {
  EscapeChannel(device->DeviceName, device->escapeNumber, packet, size);
  return replyIsOk(packet);
}
