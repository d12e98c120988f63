// The seven interfaces of one DisplayHal, as every client holds them. Plain
// pointers and two functions: the panel links no C++ runtime, kvctl, the demo
// and the tests wrap them in their own lifetimes.
#pragma once

#include "kvhal.h"

namespace client {

struct Interfaces {
  IDisplayDevices* devices = nullptr;
  IDisplayDevice* device = nullptr;
  IDriverInfo* info = nullptr;
  IDisplayModes* modes = nullptr;
  IViewport* viewport = nullptr;
  IMonitorSettings* monitor = nullptr;
  IGammaRamp* gamma = nullptr;
};

// All seven from `object`, which keeps its own reference. False when one is
// missing; those obtained are still held.
bool queryInterfaces(IUnknown* object, Interfaces& held);
// The six besides IDisplayDevices, from `held.devices`.
bool queryOthers(Interfaces& held);
// Releases every interface held and clears the pointers.
void releaseInterfaces(Interfaces& held);

}  // namespace client
