// Placeholder module entry points.
#include "com/display_hal.h"

extern "C" HRESULT STDMETHODCALLTYPE DllGetClassObject(REFCLSID, REFIID, void** ppv) {
  if (ppv) *ppv = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}
extern "C" HRESULT STDMETHODCALLTYPE DllCanUnloadNow(void) { return S_OK; }
extern "C" HRESULT STDMETHODCALLTYPE DllRegisterServer(void) { return S_OK; }
extern "C" HRESULT STDMETHODCALLTYPE DllUnregisterServer(void) { return S_OK; }
