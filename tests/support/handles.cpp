// Handle accounting for the reliability runs.
#include "support/handles.h"

#include <string.h>

#include "driver/escape_channel.h"
#include "emu/machine.h"

namespace support {

// Compares the machine's open handles with what the live objects should own, and checks that an
// object's fields agree with each other. A run that made a release call fail gets its allowance
// here and passes it to unexpectedHandles, with heldMaps giving each object's share of the map
// count. Both checks answer with an empty string or a description.
LeakAllowance allowanceForFaulted(const std::string& function) {
  LeakAllowance allowance;
  if (function == "RegCloseKey") allowance.registryKeys = 1;
  if (function == "DeleteDC") allowance.deviceContexts = 1;
  if (function == "GlobalFree" || function == "GlobalHandle") allowance.globalBlocks = 1;
  if (function == "FindClose") allowance.findHandles = 1;
  if (function == "CoTaskMemFree") allowance.taskMemory = 1;
  return allowance;
}

std::string unexpectedHandles(int liveObjects, int capabilityMaps, const LeakAllowance& allowance) {
  emu::OpenHandleCounts open = emu::machine().openHandles();
  // Global blocks have a lower bound too: fewer than expected means that a block an object still
  // owns is gone. With 2 objects, 1 map and an allowance of 1, 3 or 4 blocks pass.
  bool sound = open.registryKeys <= allowance.registryKeys && open.deviceContexts <= allowance.deviceContexts &&
               open.findHandles <= allowance.findHandles && open.taskMemory <= allowance.taskMemory &&
               open.globalBlocks >= liveObjects + capabilityMaps &&
               open.globalBlocks <= liveObjects + capabilityMaps + allowance.globalBlocks;
  if (sound) return "";
  return "open handles beyond " + std::to_string(liveObjects) + " object(s) and " +
         std::to_string(capabilityMaps) + " capability map(s):\n" + emu::machine().describeOpenHandles();
}

int heldMaps(const DisplayHal* hal) { return hal->capabilityMap != nullptr ? 1 : 0; }

std::string brokenObjectState(const DisplayHal* hal) {
  if (hal->escapeNumber != 0 && hal->escapeNumber != ESCAPE_NUMBER_8888 && hal->escapeNumber != ESCAPE_NUMBER_8889)
    return "escape number " + std::to_string(hal->escapeNumber);
  // The two tests must agree, so this catches a map with count 0 as well as a count without a map.
  if ((hal->capabilityMap == nullptr) != (hal->capabilityCount == 0))
    return "capability map and count disagree (count " + std::to_string(hal->capabilityCount) + ")";
  if (hal->capabilityMap != nullptr && hal->escapeNumber == 0) return "a capability map without a driver";
  if (hal->opened > 1) return "opened flag " + std::to_string(hal->opened);
  // The search stops at the field's size, so a missing terminator is found without reading into
  // the next field.
  if (memchr(hal->DeviceName, 0, sizeof hal->DeviceName) == nullptr) return "DeviceName unterminated";
  if (memchr(hal->DriverNode, 0, sizeof hal->DriverNode) == nullptr) return "DriverNode unterminated";
  return "";
}

}  // namespace support
