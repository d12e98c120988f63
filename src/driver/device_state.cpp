#include "driver/device_state.h"

void DeviceState::releaseCapabilityMap() {
  if (capabilityMap != nullptr) {
    HGLOBAL block = GlobalHandle(capabilityMap);
    GlobalUnlock(block);
    GlobalFree(block);
    capabilityMap = nullptr;
  }
  capabilityCount = 0;
}
