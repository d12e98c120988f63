// DisplayHal construction, destruction and IUnknown.
#include "com/display_hal.h"

#include "base/bytes.h"

LONG g_liveObjectCount = 0;

bool sameGuid(REFIID a, REFIID b) { return bytesEqual(&a, &b, sizeof(IID)); }

void* DisplayHal::operator new(size_t size) noexcept { return GlobalAlloc(GMEM_FIXED, (SIZE_T)size); }

void DisplayHal::operator delete(void* memory) noexcept {
  if (memory) GlobalFree((HGLOBAL)memory);
}

DisplayHal::DisplayHal() : referenceCount(1) { InterlockedIncrement(&g_liveObjectCount); }

// A client that releases the object without Close leaks no capability map.
DisplayHal::~DisplayHal() {
  releaseCapabilityMap();
  InterlockedDecrement(&g_liveObjectCount);
}

HRESULT STDMETHODCALLTYPE DisplayHal::QueryInterface(REFIID riid, void** ppv) {
  if (ppv == nullptr) return E_POINTER;
  IUnknown* found = nullptr;
  if (sameGuid(riid, IID_IUnknown))
    found = asDevice();  // IUnknown is the IDisplayDevice pointer
  else if (sameGuid(riid, IID_IDisplayDevices))
    found = asDevices();
  else if (sameGuid(riid, IID_IDisplayDevice))
    found = asDevice();
  else if (sameGuid(riid, IID_IDriverInfo))
    found = asDriverInfo();
  else if (sameGuid(riid, IID_IDisplayModes))
    found = asModes();
  else if (sameGuid(riid, IID_IViewport))
    found = asViewport();
  else if (sameGuid(riid, IID_IMonitorSettings))
    found = asMonitor();
  else if (sameGuid(riid, IID_IGammaRamp))
    found = asGamma();
  *ppv = found;
  if (found == nullptr) return E_NOINTERFACE;
  found->AddRef();
  return S_OK;
}

ULONG STDMETHODCALLTYPE DisplayHal::AddRef() { return (ULONG)InterlockedIncrement(&referenceCount); }

ULONG STDMETHODCALLTYPE DisplayHal::Release() {
  // The count the decrement reported: once another thread's Release may
  // have freed the object, reading the field again would touch freed memory.
  LONG remaining = InterlockedDecrement(&referenceCount);
  if (remaining != 0) return (ULONG)remaining;
  delete this;
  return 0;
}
