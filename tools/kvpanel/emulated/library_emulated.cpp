// kvpanel_machine.exe's object: the registered KVHal.dll, loaded by COM as
// in kvpanel.exe, with every import bound to the emulated machine before
// the object is made, so the panel drives the shipped DLL on that machine.
#include <windows.h>

#include <objbase.h>

#include <string>

#include "binding.h"
#include "kvhal.h"
#include "library.h"
#include "resource.h"

namespace kvpanel {

namespace {

binder::Binding library;

void sayUnserved() {
  std::string text = "KVHal.dll imports functions the emulated machine does not serve:";
  for (const std::string& import : library.unserved()) text += "\n" + import;
  MessageBoxA(nullptr, text.c_str(), KVPANEL_SHEET_TITLE, MB_OK | MB_ICONSTOP);
}

}  // namespace

IUnknown* createDisplayHal(HRESULT* result) {
  IClassFactory* factory = nullptr;
  *result = CoGetClassObject(CLSID_DisplayHal, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                             reinterpret_cast<void**>(&factory));
  if (FAILED(*result)) return nullptr;
  // COM loaded the module; bind it before the object does any work.
  HMODULE module = GetModuleHandleA("KVHal.dll");
  if (!module || !library.attach(module)) {
    factory->Release();
    if (module) sayUnserved();
    *result = E_FAIL;
    return nullptr;
  }
  IUnknown* object = nullptr;
  *result = factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object));
  factory->Release();
  return SUCCEEDED(*result) ? object : nullptr;
}

}  // namespace kvpanel
