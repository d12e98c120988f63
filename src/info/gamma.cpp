// The gamma ramp (IGammaRamp). The table last set is kept as "KVDrvLUT"
// under the driver's "Default" key; a reset deletes it.
#include "info/gamma.h"

#include "base/bytes.h"
#include "driver/escape_channel.h"
#include "settings/locations.h"
#include "settings/registry_key.h"

namespace {

// "gam0" packet: header, then 256 entries of 4 bytes (first, second, third
// channel, a zero byte).
const DWORD GAMMA_PACKET_SIZE = 1036;
const DWORD GAMMA_TABLE_OFFSET = PACKET_PAYLOAD_OFFSET;
const DWORD GAMMA_ENTRY_SIZE = 4;
// What "KVDrvLUT" stores: the packet from the tag to its end.
const DWORD GAMMA_STORED_OFFSET = PACKET_TAG_OFFSET;
const DWORD GAMMA_STORED_SIZE = GAMMA_PACKET_SIZE - GAMMA_STORED_OFFSET;

DWORD entryOffset(DWORD level) { return GAMMA_TABLE_OFFSET + level * GAMMA_ENTRY_SIZE; }

void fillGammaTable(BYTE* packet, const BYTE* first, const BYTE* second, const BYTE* third) {
  for (DWORD i = 0; i < KVHAL_GAMMA_ENTRIES; ++i) {
    writeU8(packet, entryOffset(i) + 0, first[i]);
    writeU8(packet, entryOffset(i) + 1, second[i]);
    writeU8(packet, entryOffset(i) + 2, third[i]);
    writeU8(packet, entryOffset(i) + 3, 0);
  }
}

void readGammaTable(const BYTE* packet, BYTE* first, BYTE* second, BYTE* third) {
  for (DWORD i = 0; i < KVHAL_GAMMA_ENTRIES; ++i) {
    first[i] = readU8(packet, entryOffset(i) + 0);
    second[i] = readU8(packet, entryOffset(i) + 1);
    third[i] = readU8(packet, entryOffset(i) + 2);
  }
}

void fillIdentityTable(BYTE* packet) {
  for (DWORD i = 0; i < KVHAL_GAMMA_ENTRIES; ++i) {
    writeU8(packet, entryOffset(i) + 0, (BYTE)i);
    writeU8(packet, entryOffset(i) + 1, (BYTE)i);
    writeU8(packet, entryOffset(i) + 2, (BYTE)i);
    writeU8(packet, entryOffset(i) + 3, 0);
  }
}

void storeGammaTable(const DeviceState* device, const BYTE* packet) {
  RegistryKey key(HKEY_LOCAL_MACHINE);
  if (!openDriverDefaultKey(key, device->DriverNode)) return;
  key.WriteBinary(VALUE_GAMMA_TABLE, packet + GAMMA_STORED_OFFSET, GAMMA_STORED_SIZE);
  key.CloseKey();
}

void deleteStoredGammaTable(const DeviceState* device) {
  RegistryKey key(HKEY_LOCAL_MACHINE);
  if (!openDriverDefaultKey(key, device->DriverNode)) return;
  key.DeleteValue(VALUE_GAMMA_TABLE);
  key.CloseKey();
}

}  // namespace

HalResult isGammaSupported(const DeviceState* device) {
  if (!isCommandSupported(device, CMD_GET_GAMMA)) return HAL_FAIL;
  return isCommandSupported(device, CMD_SET_GAMMA) ? HAL_OK : HAL_FAIL;
}

HalResult setGammaRamp(const DeviceState* device, const BYTE* first, const BYTE* second, const BYTE* third) {
  if (first == nullptr || second == nullptr || third == nullptr) return HAL_FAIL;
  BYTE packet[GAMMA_PACKET_SIZE];
  beginPacket(packet, sizeof packet, CMD_SET_GAMMA, TAG_GAM0);
  fillGammaTable(packet, first, second, third);
  if (!sendPacket(device, packet, sizeof packet)) return HAL_FAIL;
  storeGammaTable(device, packet);
  return HAL_OK;
}

HalResult getGammaRamp(const DeviceState* device, BYTE* first, BYTE* second, BYTE* third) {
  if (first == nullptr || second == nullptr || third == nullptr) return HAL_FAIL;
  clearBytes(first, KVHAL_GAMMA_ENTRIES);
  clearBytes(second, KVHAL_GAMMA_ENTRIES);
  clearBytes(third, KVHAL_GAMMA_ENTRIES);
  BYTE packet[GAMMA_PACKET_SIZE];
  beginPacket(packet, sizeof packet, CMD_GET_GAMMA, TAG_GAM0);
  if (!sendPacket(device, packet, sizeof packet)) return HAL_FAIL;
  readGammaTable(packet, first, second, third);
  return HAL_OK;
}

HalResult resetGammaRamp(const DeviceState* device) {
  BYTE packet[GAMMA_PACKET_SIZE];
  beginPacket(packet, sizeof packet, CMD_SET_GAMMA, TAG_GAM0);
  fillIdentityTable(packet);
  if (!sendPacket(device, packet, sizeof packet)) return HAL_FAIL;
  deleteStoredGammaTable(device);
  return HAL_OK;
}
