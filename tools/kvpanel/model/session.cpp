/*
 * Takes a display object through its whole use: start queries the interfaces, lists the devices
 * and opens one, restart does the same and then returns to the earlier choice, and finish closes
 * the device before the interfaces are released. openChosen turns the answer of Open into the
 * state that driverStateText puts into words. chosen_ keeps its index even when Open fails, so the
 * index alone does not tell whether the driver answers.
 */
#include "session.h"

namespace kvpanel {

bool Session::start(IUnknown* object) {
  hal_ = Hal{};
  deviceCount_ = 0;
  chosen_ = -1;
  openResult_ = HAL_FAIL;
  state_ = kNoDevice;
  changes_ = 0;
  bool complete = client::queryInterfaces(object, hal_);
  // The caller's reference is given up on both paths; after this the object is held only through
  // the interfaces in hal_.
  object->Release();
  if (!complete) {
    client::releaseInterfaces(hal_);
    return false;
  }
  hal_.devices->EnumDevices(&deviceCount_, devices_);
  if (deviceCount_ < 0) deviceCount_ = 0;
  if (deviceCount_ > KVHAL_MAX_DEVICES) deviceCount_ = KVHAL_MAX_DEVICES;
  for (LONG i = 0; i < deviceCount_ && chosen_ < 0; ++i)
    if (devices_[i].PrimaryDevice) chosen_ = i;
  if (chosen_ < 0 && deviceCount_ > 0) chosen_ = 0;
  if (chosen_ >= 0) openChosen();
  return true;
}

void Session::finish() {
  if (hal_.device) hal_.device->Close();
  client::releaseInterfaces(hal_);
}

bool Session::restart(IUnknown* object) {
  // start resets both values, so they are saved before it runs.
  LONG chosen = chosen_;
  unsigned changes = changes_;
  if (!start(object)) return false;
  changes_ = changes;
  // start has already opened its own pick, so a second Open is made only for a different index
  // that is still listed. If index 2 was chosen and two devices remain, the pick of start stands.
  if (chosen >= 0 && chosen < deviceCount_ && chosen != chosen_) {
    chosen_ = chosen;
    openChosen();
  }
  return true;
}

// Open decides the state; a failed Open in fail-safe boot is told apart from
// a silent driver by GetRefreshRate, which answers HAL_SAFE_MODE in
// fail-safe boot whatever else holds.
void Session::openChosen() {
  openResult_ = hal_.device->Open(devices_[chosen_].Name);
  if (openResult_ == HAL_OK) {
    state_ = kDriverAnswering;
  } else if (openResult_ == HAL_SAFE_MODE) {
    state_ = kFailSafe;
  } else {
    LONG stored = 0, inEffect = 0;
    state_ = hal_.monitor->GetRefreshRate(&stored, &inEffect) == HAL_SAFE_MODE ? kFailSafeUnrecorded
                                                                                 : kDriverNotAnswering;
  }
}

bool Session::chooseDevice(LONG index) {
  if (index < 0 || index >= deviceCount_ || index == chosen_) return false;
  chosen_ = index;
  openChosen();
  // Counted even when Open failed, because values loaded earlier belong to the device chosen
  // before.
  noteChange();
  return true;
}

const char* driverStateText(DriverState state) {
  switch (state) {
    case kDriverAnswering:
      return "";
    case kDriverNotAnswering:
      return "The display driver does not answer KVHAL. Resolution and colours work through Windows; the rest "
             "needs the driver.";
    case kFailSafe:
      return "Windows is running in fail-safe mode. Settings are read from the registry; the driver is not "
             "asked.";
    case kFailSafeUnrecorded:
      return "Windows is running in fail-safe mode, and no driver was recorded in a normal start: settings that "
             "need it are not shown.";
    case kNoDevice:
      return "Windows lists no display device.";
  }
  return "";
}

}  // namespace kvpanel
