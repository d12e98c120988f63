// DeviceState: the state of the one display device open on a DisplayHal
// object. The object carries it after its seven interface parts
// (src/com/display_hal.h); the subsystems below src/com/ are functions over
// it, and reach the object's other interfaces only through the interface
// pointers of include/kvhal.h that the object hands them.
#pragma once

#include "base/bytes.h"
#include "kvhal.h"
#include "platform.h"

const DWORD DEVICE_NAME_SIZE = KVHAL_DEVICE_NAME_SIZE;  // at most 254 characters
const DWORD DRIVER_NODE_SIZE = 257;

struct DeviceState {
  // No device: escape number 0, no capability map, both names empty.
  // Inline, so that the compiler sees the object's whole construction: an
  // opaque call here would keep the interfaces' own tables in the DLL.
  DeviceState() : opened(0), escapeNumber(0), capabilityMap(nullptr), capabilityCount(0) {
    clearBytes(DeviceName, sizeof DeviceName);
    clearBytes(DriverNode, sizeof DriverNode);
  }

  // Unlocks and frees the capability map, if one is held; count back to 0.
  void releaseCapabilityMap();

  DWORD opened;           // 0 or 1
  DWORD escapeNumber;     // 8889, 8888, or 0 for none
  BYTE* capabilityMap;    // locked movable global block, owned; null when none
  DWORD capabilityCount;  // commands the capability map covers
  CHAR DeviceName[DEVICE_NAME_SIZE];
  CHAR DriverNode[DRIVER_NODE_SIZE];
};
