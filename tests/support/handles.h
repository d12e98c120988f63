// Handle accounting for the reliability runs: what the machine may hold
// beside the live objects, and the object's device state between calls.
#pragma once

#include <string>

#include "com/display_hal.h"

namespace support {

// Which handle a faulted release call necessarily leaves behind: a release
// that the system refuses keeps its handle, whatever the library does.
struct LeakAllowance {
  int registryKeys = 0, deviceContexts = 0, globalBlocks = 0, findHandles = 0, taskMemory = 0;
};

// The allowance when `function` (an emulated function name, or empty) failed.
LeakAllowance allowanceForFaulted(const std::string& function);

// Empty when the machine holds exactly what the live objects own: one global
// block per object (its memory) and one per capability map; no registry key,
// device context, find handle or task memory. Else the open handles.
std::string unexpectedHandles(int liveObjects, int capabilityMaps, const LeakAllowance& allowance = {});

// 1 when the object holds a capability map, else 0.
int heldMaps(const DisplayHal* hal);

// The object's device state between calls: a driver is held whole or not at
// all (escape number, capability map and its count together), the flags are
// 0 or 1, the texts are terminated inside their fields. Empty when sound.
std::string brokenObjectState(const DisplayHal* hal);

}  // namespace support
