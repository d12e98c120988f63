// The session's object from the module's class factory.
#include "client_support/session.h"

namespace support {

bool Session::create(GetClassObject getClassObject) {
  IClassFactory* factory = nullptr;
  if (getClassObject(CLSID_DisplayHal, IID_IClassFactory, (void**)&factory) != S_OK) return false;
  HRESULT created = factory->CreateInstance(nullptr, IID_IDisplayDevices, (void**)&devices);
  factory->Release();
  return created == S_OK && queryOthers();
}

}  // namespace support
