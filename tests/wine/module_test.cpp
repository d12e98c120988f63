// The DLL's server entry points called directly, as COM calls them: the
// factory, and DllCanUnloadNow with objects and locks.
#include <objbase.h>

#include "kvhal.h"
#include "wine_check.h"

namespace {

typedef HRESULT(STDAPICALLTYPE* GetClassObjectFunction)(REFCLSID, REFIID, void**);
typedef HRESULT(STDAPICALLTYPE* CanUnloadNowFunction)();

const CLSID kOtherClass = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};

}  // namespace

WINE_CASE(module, "<dll path>") {
  if (argc < 1) {
    CHECK(!"the DLL path argument is missing");
    return;
  }
  HMODULE dll = LoadLibraryA(argv[0]);
  CHECK(dll != nullptr);
  if (dll == nullptr) return;
  GetClassObjectFunction getClassObject =
      (GetClassObjectFunction)(void*)GetProcAddress(dll, "DllGetClassObject");
  CanUnloadNowFunction canUnloadNow =
      (CanUnloadNowFunction)(void*)GetProcAddress(dll, "DllCanUnloadNow");
  CHECK(getClassObject != nullptr);
  CHECK(canUnloadNow != nullptr);
  CHECK(GetProcAddress(dll, "DllRegisterServer") != nullptr);
  CHECK(GetProcAddress(dll, "DllUnregisterServer") != nullptr);
  if (getClassObject == nullptr || canUnloadNow == nullptr) return;

  CHECK_HR(S_OK, canUnloadNow());

  // Another class: refused, the output left as it was.
  void* untouched = (void*)1;
  CHECK_HR(CLASS_E_CLASSNOTAVAILABLE, getClassObject(kOtherClass, IID_IClassFactory, &untouched));
  CHECK(untouched == (void*)1);

  // A factory interface the factory does not serve: null, E_NOINTERFACE.
  void* none = (void*)1;
  CHECK_HR(E_NOINTERFACE, getClassObject(CLSID_DisplayHal, IID_IDisplayDevices, &none));
  CHECK(none == nullptr);

  IClassFactory* factory = nullptr;
  CHECK_HR(S_OK, getClassObject(CLSID_DisplayHal, IID_IClassFactory, (void**)&factory));
  if (factory == nullptr) return;
  CHECK_HR(S_OK, canUnloadNow());  // a factory alone does not keep the DLL

  CHECK_HR(S_OK, factory->LockServer(TRUE));
  CHECK_HR(S_FALSE, canUnloadNow());
  CHECK_HR(S_OK, factory->LockServer(FALSE));
  CHECK_HR(S_OK, canUnloadNow());

  IDisplayDevices* object = nullptr;
  CHECK_HR(S_OK, factory->CreateInstance(nullptr, IID_IDisplayDevices, (void**)&object));
  CHECK_HR(S_FALSE, canUnloadNow());
  if (object) CHECK_U32(0, object->Release());
  CHECK_HR(S_OK, canUnloadNow());

  // A failed creation leaves no object behind.
  void* refused = (void*)1;
  CHECK_HR(E_NOINTERFACE, factory->CreateInstance(nullptr, IID_IClassFactory, &refused));
  CHECK(refused == nullptr);
  CHECK_HR(S_OK, canUnloadNow());

  // An unlock without a lock takes the count below zero: not unloadable.
  CHECK_HR(S_OK, factory->LockServer(FALSE));
  CHECK_HR(S_FALSE, canUnloadNow());
  CHECK_HR(S_OK, factory->LockServer(TRUE));
  CHECK_HR(S_OK, canUnloadNow());

  CHECK_U32(0, factory->Release());
  FreeLibrary(dll);
}
