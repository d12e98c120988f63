// The panel's one DisplayHal: the seven interfaces, the display devices
// listed when the panel opens, the device the pages act on, and what its
// driver answered. Pages read the library through the session and note
// every change they make, so each page knows when what it shows is stale.
//
// Cost: start() lists the devices once and opens the chosen one once;
// nothing here asks the library again unless the user chooses another device.
#pragma once

#include "interfaces.h"
#include "kvhal.h"

namespace kvpanel {

// The seven interfaces, held as every client holds them.
typedef client::Interfaces Hal;

// What the opened device's driver answered, in the words the panel uses.
enum DriverState {
  kDriverAnswering,       // Open answered HAL_OK: every page works
  kDriverNotAnswering,    // no driver answers the escapes: only the system's mode functions work
  kFailSafe,              // fail-safe boot: settings from the registry, driver changes disabled
  kFailSafeUnrecorded,    // fail-safe boot with no driver recorded in a normal boot
  kNoDevice,              // the system lists no display device
};

class Session {
 public:
  // Takes over `object` (one reference): queries the seven interfaces, lists
  // the devices and opens the primary one (the first listed when none is
  // marked primary). False when the object lacks an interface; it is then
  // released.
  bool start(IUnknown* object);
  // Closes the device and releases the object.
  void finish();
  // After finish: takes a new object on settings another program changed,
  // with the same device chosen (when it is still listed) and the same
  // change count. False when the object lacks an interface.
  bool restart(IUnknown* object);

  const Hal& hal() const { return hal_; }
  LONG deviceCount() const { return deviceCount_; }
  const DisplayDeviceRecord& device(LONG index) const { return devices_[index]; }
  // Index of the device the pages act on; -1 when none is listed.
  LONG chosenDevice() const { return chosen_; }
  // The name passed to Open ("" when no device is listed).
  const char* deviceName() const { return chosen_ >= 0 ? devices_[chosen_].Name : ""; }
  HalResult openResult() const { return openResult_; }
  DriverState driverState() const { return state_; }
  bool driverAnswers() const { return state_ == kDriverAnswering; }

  // Opens another listed device for all pages (a change). False when the
  // index is not listed or is already chosen.
  bool chooseDevice(LONG index);

  // Counts the changes made through the panel; a page that loaded at an
  // older count shows stale values.
  unsigned changeCount() const { return changes_; }
  void noteChange() { ++changes_; }

 private:
  void openChosen();

  Hal hal_;
  DisplayDeviceRecord devices_[KVHAL_MAX_DEVICES];
  LONG deviceCount_;
  LONG chosen_;
  HalResult openResult_;
  DriverState state_;
  unsigned changes_;
};

// The banner of every page for the state; "" when the driver answers.
const char* driverStateText(DriverState state);

}  // namespace kvpanel
