// The module's entry routine and its class-object exports: DllMain,
// DllGetClassObject and DllCanUnloadNow. Registration is in registration.cpp.
#include "com/module.h"

#include "com/display_hal.h"
#include "com/factory.h"

LONG g_lockCount = 0;
HINSTANCE g_moduleInstance = nullptr;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) g_moduleInstance = instance;
  return TRUE;
}

// A factory is made for every call that names the class; the query gives
// the caller its reference and our Release drops the construction one.
extern "C" HRESULT STDMETHODCALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  if (!sameGuid(clsid, CLSID_DisplayHal)) return CLASS_E_CLASSNOTAVAILABLE;
  DisplayHalFactory* factory = new DisplayHalFactory();
  if (factory == nullptr) return E_OUTOFMEMORY;
  HRESULT result = factory->QueryInterface(riid, ppv);
  factory->Release();
  return result;
}

extern "C" HRESULT STDMETHODCALLTYPE DllCanUnloadNow(void) {
  return (g_liveObjectCount == 0 && g_lockCount == 0) ? S_OK : S_FALSE;
}
