// kvhal_cclient_machine.exe: the C client's session (session.c) on the real
// KVHal.dll beside the program, bound to the emulated default machine
// (binder/): every system call the DLL makes reaches the emulation, so under
// Wine the session prints what kvhal_cclient prints on the host. Only this
// start-up is C++, as the emulation and the binder are.
#include <windows.h>
#include <stdio.h>

#include <string>

#include "binding.h"
#include "emu/presets.h"

#include <initguid.h>  // defines the identifiers of kvhal.h for this program

#include "session.h"

namespace {

typedef HRESULT(STDAPICALLTYPE* GetClassObjectFunction)(REFCLSID, REFIID, void**);

// KVHal.dll of the program's own folder.
std::string libraryBesideProgram() {
  char path[MAX_PATH] = {0};
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string dll(path);
  return dll.substr(0, dll.find_last_of("\\/") + 1) + "KVHal.dll";
}

}  // namespace

int main() {
  emu::defaultMachine().install();
  binder::Binding library;
  std::string dll = libraryBesideProgram();
  if (!library.load(dll.c_str())) {
    printf("%s is not bound to the emulated machine:", dll.c_str());
    for (const std::string& import : library.unserved()) printf(" %s", import.c_str());
    printf("\n");
    return SESSION_NO_OBJECT;
  }
  // Through void (*)(void), the type a function pointer of any other type converts from and to.
  GetClassObjectFunction getClassObject = reinterpret_cast<GetClassObjectFunction>(
      reinterpret_cast<void (*)(void)>(GetProcAddress(library.module(), "DllGetClassObject")));
  IClassFactory* factory = nullptr;
  IDisplayDevices* devices = nullptr;
  HRESULT hr = getClassObject ? getClassObject(CLSID_DisplayHal, IID_IClassFactory, reinterpret_cast<void**>(&factory))
                              : E_UNEXPECTED;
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
