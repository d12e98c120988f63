// IViewport. A driver that does not answer the size commands gets the
// desktop mode instead: setting a size changes the mode, reading it reports
// the mode.
#include "settings/viewport.h"

#include "base/bytes.h"
#include "base/sort.h"
#include "driver/escape_channel.h"
#include "driver/mode_tables.h"
#include "settings/locations.h"
#include "settings/registry_key.h"

namespace {

const DWORD VPD0_PACKET_SIZE = 20;
const DWORD VPD0_FIRST_OFFSET = 12;
const DWORD VPD0_SECOND_OFFSET = 16;
// The stored viewport size is written as the whole zero-filled buffer.
const DWORD VIEWPORT_SIZE_VALUE_LENGTH = 64;
const DWORD LOW16_MAX = 0xFFFF;

// A set command ("vpd0" 9 or 11) with its two values; true when answered.
bool sendViewportSet(const DeviceState* device, DWORD command, DWORD first, DWORD second) {
  BYTE packet[VPD0_PACKET_SIZE];
  beginPacket(packet, sizeof packet, command, TAG_VPD0);
  writeU32le(packet, VPD0_FIRST_OFFSET, first);
  writeU32le(packet, VPD0_SECOND_OFFSET, second);
  return sendPacket(device, packet, sizeof packet);
}

// A get command ("vpd0" 8 or 10); the values are written only when answered.
bool sendViewportGet(const DeviceState* device, DWORD command, DWORD* first, DWORD* second) {
  BYTE packet[VPD0_PACKET_SIZE];
  beginPacket(packet, sizeof packet, command, TAG_VPD0);
  if (!sendPacket(device, packet, sizeof packet)) return false;
  *first = readU32le(packet, VPD0_FIRST_OFFSET);
  *second = readU32le(packet, VPD0_SECOND_OFFSET);
  return true;
}

// Resolutions packed as height << 16 | width, so that an ascending sort
// orders them by height, then width.
DWORD packResolution(DWORD width, DWORD height) { return (height << 16) | width; }

bool containsWord(const DWORD* words, DWORD count, DWORD word) {
  for (DWORD i = 0; i < count; ++i)
    if (words[i] == word) return true;
  return false;
}

// The distinct resolutions of the table, unsorted. Records whose width or
// height does not fit 16 bits cannot be packed and are skipped.
DWORD collectResolutions(const ModeTableReply& table, DWORD* words) {
  DWORD count = 0;
  for (DWORD i = 0; i < table.count; ++i) {
    ModeTableRecord record = readModeTableRecord(table, i);
    if (record.width > LOW16_MAX || record.height > LOW16_MAX) continue;
    DWORD word = packResolution(record.width, record.height);
    if (!containsWord(words, count, word)) words[count++] = word;
  }
  return count;
}

// Records the chosen size under the driver's Default key while it differs
// from the desktop mode; deletes it when the size equals the mode.
void storeViewportSize(const DeviceState* device, IDisplayModes* modes, DWORD width, DWORD height) {
  CHAR path[REGISTRY_PATH_SIZE];
  CHAR content[VIEWPORT_SIZE_VALUE_LENGTH];
  clearBytes(content, sizeof content);
  wsprintfA(content, "vpd0,%d,%d", (int)width, (int)height);
  DWORD modeWidth, modeHeight, modeDepth;
  modes->GetCurrentMode(&modeWidth, &modeHeight, &modeDepth);
  formatDriverDefaultKey(path, device->DriverNode);
  if (width == modeWidth && height == modeHeight)
    deleteValueFromKey(path, VALUE_VIEWPORT_SIZE);
  else
    writeTextToKey(path, VALUE_VIEWPORT_SIZE, content, sizeof content);
}

}  // namespace

HalResult enumResolutions(const DeviceState* device, IDisplayModes* modes, DWORD* count, ResolutionRecord* records) {
  if (count == nullptr || records == nullptr) return HAL_FAIL;
  *count = 0;
  records[0].Width = 0;
  records[0].Height = 0;
  DWORD width, height, depth;
  modes->GetCurrentMode(&width, &height, &depth);
  BYTE refresh = 0;
  if (!queryCurrentRefresh(device, &refresh)) return HAL_FAIL;
  BYTE packet[VWP0_PACKET_SIZE];
  ModeTableReply table;
  if (!queryViewportModeTable(device, width, height, depth, refresh, packet, &table) || table.count == 0)
    return HAL_FAIL;
  DWORD words[MODE_TABLE_SLOTS];
  DWORD listed = collectResolutions(table, words);
  sortAscending(words, listed);
  for (DWORD j = 0; j < listed; ++j) {
    records[j].Width = words[j] & LOW16_MAX;
    records[j].Height = words[j] >> 16;
  }
  *count = listed;
  return HAL_OK;
}

HalResult setViewportSize(const DeviceState* device, IDisplayModes* modes, DWORD width, DWORD height) {
  if (sendViewportSet(device, CMD_SET_VIEWPORT_SIZE, width, height)) {
    storeViewportSize(device, modes, width, height);
    return HAL_OK;
  }
  DWORD modeWidth, modeHeight, modeDepth;
  modes->GetCurrentMode(&modeWidth, &modeHeight, &modeDepth);
  return modes->SetMode(width, height, modeDepth);
}

HalResult getViewportSize(const DeviceState* device, IDisplayModes* modes, DWORD* width, DWORD* height) {
  if (width == nullptr || height == nullptr) return HAL_FAIL;
  *width = 0;
  *height = 0;
  if (sendViewportGet(device, CMD_GET_VIEWPORT_SIZE, width, height)) return HAL_OK;
  DWORD depth;
  modes->GetCurrentMode(width, height, &depth);
  return HAL_OK;
}

HalResult setViewportOrigin(const DeviceState* device, LONG first, LONG second) {
  return sendViewportSet(device, CMD_SET_VIEWPORT_ORIGIN, (DWORD)first, (DWORD)second) ? HAL_OK : HAL_FAIL;
}

HalResult getViewportOrigin(const DeviceState* device, LONG* first, LONG* second) {
  if (first == nullptr || second == nullptr) return HAL_FAIL;
  *first = 0;
  *second = 0;
  DWORD replyFirst = 0, replySecond = 0;
  if (!sendViewportGet(device, CMD_GET_VIEWPORT_ORIGIN, &replyFirst, &replySecond)) return HAL_FAIL;
  *first = (LONG)replyFirst;
  *second = (LONG)replySecond;
  return HAL_OK;
}
