// The object created through Wine's COM runtime from the registered class:
// its seven interfaces, its identity and its one reference count.
#include <objbase.h>
#include <stdio.h>

#include "kvhal.h"
#include "wine_check.h"

namespace {

// The seven interfaces in the order the object lays them out.
const IID* const kInterfaces[7] = {&IID_IDisplayDevices, &IID_IDisplayDevice,
                                   &IID_IDriverInfo,     &IID_IDisplayModes,
                                   &IID_IViewport,       &IID_IMonitorSettings,
                                   &IID_IGammaRamp};
const char* const kInterfaceNames[7] = {"IDisplayDevices", "IDisplayDevice",   "IDriverInfo",
                                        "IDisplayModes",   "IViewport",        "IMonitorSettings",
                                        "IGammaRamp"};

void checkInterfaces(IUnknown* unknown) {
  IUnknown* parts[7] = {};
  for (int i = 0; i < 7; ++i) {
    printf("  QueryInterface %s\n", kInterfaceNames[i]);
    CHECK_HR(S_OK, unknown->QueryInterface(*kInterfaces[i], (void**)&parts[i]));
    CHECK(parts[i] != nullptr);
  }
  if (parts[0] == nullptr) return;
  // IDisplayDevices is the object's address; each further part follows it
  // one interface-table pointer on.
  for (int i = 0; i < 7; ++i)
    CHECK(parts[i] == (IUnknown*)((char*)parts[0] + i * sizeof(void*)));
  // IUnknown is the IDisplayDevice part, through whichever part it is asked.
  CHECK(unknown == parts[1]);
  for (int i = 0; i < 7; ++i) {
    IUnknown* identity = nullptr;
    if (parts[i] == nullptr) continue;
    CHECK_HR(S_OK, parts[i]->QueryInterface(IID_IUnknown, (void**)&identity));
    CHECK(identity == parts[1]);
    if (identity) identity->Release();
  }

  // One count for all parts: the client's reference plus one per part.
  CHECK_U32(9, parts[6]->AddRef());
  CHECK_U32(10, parts[0]->AddRef());
  CHECK_U32(9, parts[3]->Release());
  CHECK_U32(8, parts[1]->Release());

  // An identifier the object does not serve: null, E_NOINTERFACE, count kept.
  void* other = (void*)1;
  CHECK_HR(E_NOINTERFACE, parts[4]->QueryInterface(IID_IClassFactory, &other));
  CHECK(other == nullptr);
  CHECK_U32(9, parts[2]->AddRef());
  CHECK_U32(8, parts[5]->Release());

  for (int i = 0; i < 7; ++i)
    if (parts[i]) CHECK_U32(7 - i, parts[i]->Release());
}

}  // namespace

WINE_CASE(com, "") {
  CHECK_HR(S_OK, CoInitialize(nullptr));

  IUnknown* unknown = nullptr;
  CHECK_HR(S_OK, CoCreateInstance(CLSID_DisplayHal, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                  (void**)&unknown));
  if (unknown != nullptr) {
    checkInterfaces(unknown);
    CHECK_U32(0, unknown->Release());  // the client held the only reference
  }

  // Asked for one interface directly, the client again holds the only reference.
  IGammaRamp* gamma = nullptr;
  CHECK_HR(S_OK, CoCreateInstance(CLSID_DisplayHal, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IGammaRamp, (void**)&gamma));
  if (gamma != nullptr) {
    CHECK_U32(2, gamma->AddRef());
    CHECK_U32(1, gamma->Release());
    CHECK_U32(0, gamma->Release());
  }

  void* none = (void*)1;
  CHECK_HR(E_NOINTERFACE, CoCreateInstance(CLSID_DisplayHal, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IClassFactory, &none));
  CHECK(none == nullptr);

  IClassFactory* factory = nullptr;
  CHECK_HR(S_OK, CoGetClassObject(CLSID_DisplayHal, CLSCTX_INPROC_SERVER, nullptr,
                                  IID_IClassFactory, (void**)&factory));
  if (factory != nullptr) {
    IUnknown* aggregated = (IUnknown*)1;
    CHECK_HR(CLASS_E_NOAGGREGATION,
             factory->CreateInstance((IUnknown*)factory, IID_IUnknown, (void**)&aggregated));
    factory->Release();
  }

  CoUninitialize();
}
