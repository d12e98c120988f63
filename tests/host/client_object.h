// A new DisplayHal made the way a client makes one: the module's class
// object, then CreateInstance. Null when either step fails.
#pragma once

#include "com/display_hal.h"
#include "kvhal.h"

namespace client_object {

inline DisplayHal* createObject() {
  void* factory = nullptr;
  if (DllGetClassObject(CLSID_DisplayHal, IID_IClassFactory, &factory) != S_OK) return nullptr;
  void* object = nullptr;
  HRESULT created = static_cast<IClassFactory*>(factory)->CreateInstance(nullptr, IID_IDisplayDevices, &object);
  static_cast<IClassFactory*>(factory)->Release();
  if (created != S_OK) return nullptr;
  return static_cast<DisplayHal*>(static_cast<IDisplayDevices*>(object));
}

}  // namespace client_object
