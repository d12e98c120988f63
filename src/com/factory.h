// DisplayHalFactory: the class factory handed out by DllGetClassObject. One
// is made per call; it does not count as a live object, so holding only a
// factory does not keep the module loaded (LockServer does).
#pragma once

#include "platform.h"

class DisplayHalFactory final : public IClassFactory {
 public:
  // Factory memory comes from the global heap; a failed allocation yields a
  // null factory rather than an exception.
  static void* operator new(size_t size) noexcept;
  static void operator delete(void* memory) noexcept;

  DisplayHalFactory();

  // IUnknown: IID_IUnknown and IID_IClassFactory give the factory itself.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IClassFactory
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

 private:
  ~DisplayHalFactory() = default;  // only Release destroys a factory

  LONG referenceCount_;  // starts at 1; interlocked increment/decrement only
};
