// The seven interfaces of one object.
#include "support/session.h"

namespace support {
namespace {

template <typename Interface>
void releaseHeld(Interface*& held) {
  if (held != nullptr) held->Release();
  held = nullptr;
}

}  // namespace

bool Session::create(GetClassObject getClassObject) {
  IClassFactory* factory = nullptr;
  if (getClassObject(CLSID_DisplayHal, IID_IClassFactory, (void**)&factory) != S_OK) return false;
  HRESULT created = factory->CreateInstance(nullptr, IID_IDisplayDevices, (void**)&devices);
  factory->Release();
  return created == S_OK && queryOthers();
}

bool Session::queryOthers() {
  return devices->QueryInterface(IID_IDisplayDevice, (void**)&device) == S_OK &&
         devices->QueryInterface(IID_IDriverInfo, (void**)&info) == S_OK &&
         devices->QueryInterface(IID_IDisplayModes, (void**)&modes) == S_OK &&
         devices->QueryInterface(IID_IViewport, (void**)&viewport) == S_OK &&
         devices->QueryInterface(IID_IMonitorSettings, (void**)&monitor) == S_OK &&
         devices->QueryInterface(IID_IGammaRamp, (void**)&gamma) == S_OK;
}

void Session::release() {
  releaseHeld(devices);
  releaseHeld(device);
  releaseHeld(info);
  releaseHeld(modes);
  releaseHeld(viewport);
  releaseHeld(monitor);
  releaseHeld(gamma);
}

}  // namespace support
