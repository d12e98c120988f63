// The seven interfaces of one object.
#include "interfaces.h"

namespace client {
namespace {

// Clears out first, so a failed query leaves null. Success codes other than S_OK count as failure.
template <typename Interface>
bool query(IUnknown* object, REFIID iid, Interface*& out) {
  out = nullptr;
  return object->QueryInterface(iid, reinterpret_cast<void**>(&out)) == S_OK && out != nullptr;
}

template <typename Interface>
void releaseHeld(Interface*& held) {
  if (held != nullptr) held->Release();
  held = nullptr;
}

}  // namespace

// Stops at the first failure and keeps the interfaces already obtained, which the caller must
// release. Later pointers are not touched, so held should start out null.
bool queryInterfaces(IUnknown* object, Interfaces& held) {
  return query(object, IID_IDisplayDevices, held.devices) && queryOthers(held);
}

// Needs held.devices to be set, since the other six are asked of it.
bool queryOthers(Interfaces& held) {
  IUnknown* devices = held.devices;
  return query(devices, IID_IDisplayDevice, held.device) && query(devices, IID_IDriverInfo, held.info) &&
         query(devices, IID_IDisplayModes, held.modes) && query(devices, IID_IViewport, held.viewport) &&
         query(devices, IID_IMonitorSettings, held.monitor) && query(devices, IID_IGammaRamp, held.gamma);
}

// Accepts a partly filled set, and a second call does nothing because releaseHeld nulls each
// pointer.
void releaseInterfaces(Interfaces& held) {
  releaseHeld(held.devices);
  releaseHeld(held.device);
  releaseHeld(held.info);
  releaseHeld(held.modes);
  releaseHeld(held.viewport);
  releaseHeld(held.monitor);
  releaseHeld(held.gamma);
}

}  // namespace client
