// The seven interfaces of one DisplayHal, as a client holds them. Uses the
// public header only.
#pragma once

#include "kvhal.h"

namespace support {

struct Session {
  IDisplayDevices* devices = nullptr;
  IDisplayDevice* device = nullptr;
  IDriverInfo* info = nullptr;
  IDisplayModes* modes = nullptr;
  IViewport* viewport = nullptr;
  IMonitorSettings* monitor = nullptr;
  IGammaRamp* gamma = nullptr;

  // The object as COM makes it: the module's class object, its
  // CreateInstance for IDisplayDevices, then the other six. False when a
  // step fails (what was obtained is still held).
  bool create();
  // The other six interfaces from `devices` by QueryInterface.
  bool queryOthers();
  // Releases every interface held and clears the pointers.
  void release();
};

}  // namespace support
