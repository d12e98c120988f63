// DisplayHalFactory: QueryInterface, AddRef, Release, CreateInstance and
// LockServer.
#include "com/factory.h"

#include "com/display_hal.h"
#include "com/module.h"

void* DisplayHalFactory::operator new(size_t size) noexcept { return GlobalAlloc(GMEM_FIXED, (SIZE_T)size); }

void DisplayHalFactory::operator delete(void* memory) noexcept {
  if (memory) GlobalFree((HGLOBAL)memory);
}

DisplayHalFactory::DisplayHalFactory() : referenceCount_(1) {}

HRESULT STDMETHODCALLTYPE DisplayHalFactory::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  if (!sameGuid(riid, IID_IUnknown) && !sameGuid(riid, IID_IClassFactory)) {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  *ppv = static_cast<IClassFactory*>(this);
  AddRef();
  return S_OK;
}

ULONG STDMETHODCALLTYPE DisplayHalFactory::AddRef() { return (ULONG)InterlockedIncrement(&referenceCount_); }

ULONG STDMETHODCALLTYPE DisplayHalFactory::Release() {
  // The count the decrement reported: once another thread's Release may
  // have freed the object, reading the field again would touch freed memory.
  LONG remaining = InterlockedDecrement(&referenceCount_);
  if (remaining != 0) return (ULONG)remaining;
  delete this;
  return 0;
}

// The new object starts with count 1; the query adds the client's reference
// and our Release drops ours, so the client holds the only one (or, for an
// identifier the object does not serve, the object is gone again).
HRESULT STDMETHODCALLTYPE DisplayHalFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  DisplayHal* hal = new DisplayHal();
  if (hal == nullptr) return E_OUTOFMEMORY;
  HRESULT result = hal->asDevices()->QueryInterface(riid, ppv);
  hal->asDevices()->Release();
  return result;
}

HRESULT STDMETHODCALLTYPE DisplayHalFactory::LockServer(BOOL lock) {
  if (lock)
    InterlockedIncrement(&g_lockCount);
  else
    InterlockedDecrement(&g_lockCount);
  return S_OK;
}
