// kvhal_cclient on the host: the same C session (session.c) on the library
// linked against the emulated default machine (Windows 98 SE, two displays,
// one driver of each escape kind). The object comes from the library's own
// class factory, as COM would hand it out.
#include <stdio.h>

#include "emu/presets.h"
#include "session.h"

int main() {
  emu::defaultMachine().install();
  IClassFactory* factory = nullptr;
  IDisplayDevices* devices = nullptr;
  HRESULT hr = DllGetClassObject(CLSID_DisplayHal, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (hr == S_OK) {
    hr = factory->CreateInstance(nullptr, IID_IDisplayDevices, reinterpret_cast<void**>(&devices));
    factory->Release();
  }
  if (hr != S_OK) {
    printf("The display-control object could not be created: 0x%08lx\n", (unsigned long)hr);
    return SESSION_NO_OBJECT;
  }
  return run_session(devices);
}
