// The Windows backends. Without --machine: the real system, the object from
// the registered KVHal.dll. With --machine DIR: the KVHal.dll beside
// kvctl.exe, bound to the emulated machine kept in DIR (binder/), through the
// host build's machine-folder backend, so that the shipped DLL answers from
// the same folder format and `registry`, `trace` and `machine new` work too.
#include <windows.h>

#include <objbase.h>

#include "binding.h"

// Defines the identifiers that kvhal.h declares, once for kvctl.exe (on the
// host the library defines them).
#include <initguid.h>

#include "commands.h"

namespace kvctl {

namespace {

binder::Binding g_library;

class WindowsBackend : public Backend {
 public:
  WindowsBackend() : comReady_(SUCCEEDED(CoInitialize(nullptr))) {}
  ~WindowsBackend() override {
    if (comReady_) CoUninitialize();
  }

  IUnknown* createDisplayHal(HRESULT* hr) override {
    IUnknown* object = nullptr;
    *hr = CoCreateInstance(CLSID_DisplayHal, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                           reinterpret_cast<void**>(&object));
    return SUCCEEDED(*hr) ? object : nullptr;
  }
  bool failSafeBoot() override { return GetSystemMetrics(SM_CLEANBOOT) != 0; }
  bool emulated() const override { return false; }
  bool localMachineText(const std::string& key, const std::string& name, std::string& text) override {
    HKEY handle = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) return false;
    char buffer[256] = {};
    DWORD type = 0, size = sizeof buffer - 1;
    LONG read = RegQueryValueExA(handle, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(handle);
    if (read != ERROR_SUCCESS || type != REG_SZ) return false;
    text = buffer;
    return true;
  }
  std::string machineName() override {
    char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
    DWORD size = sizeof name;
    return GetComputerNameA(name, &size) ? name : "this computer";
  }

 private:
  bool comReady_;
};

}  // namespace

std::unique_ptr<Backend> openSystemBackend() { return std::make_unique<WindowsBackend>(); }

// KVHal.dll beside kvctl.exe, every import bound to the emulated machine.
bool bindLibraryToMachine(std::string* error) {
  if (g_library.module() != nullptr) return true;
  char path[MAX_PATH] = {0};
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string dll(path);
  dll = dll.substr(0, dll.find_last_of("\\/") + 1) + "KVHal.dll";
  if (g_library.load(dll.c_str())) return true;
  if (g_library.module() == nullptr) {
    *error = "cannot load " + dll + " (the emulated machine runs the KVHal.dll beside kvctl.exe)";
  } else {
    *error = dll + " imports what the emulated machine does not serve:";
    for (const std::string& import : g_library.unserved()) *error += " " + import;
    g_library.unbind();
  }
  return false;
}

// `registry` and `trace` need --machine (without it kvctl is the client of
// the real system).
void requireMachineFolder(CommandList& commands, size_t first, GlobalOptions& options) {
  for (size_t i = first; i < commands.size(); ++i) {
    std::string name = commands[i].app->get_name();
    if (name == "new") continue;
    auto inner = commands[i].runAlone;
    commands[i].runAlone = [inner, name, &options] {
      if (options.machine.empty()) {
        throw CommandError(kExitNotHere, "'" + name + "' needs --machine DIR on Windows; without it kvctl uses the "
                                         "real system: use the registry editor and the display settings");
      }
      inner();
    };
  }
}

}  // namespace kvctl

// What the host backend calls to make the object: the bound DLL's own export.
HRESULT STDMETHODCALLTYPE DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  FARPROC function = kvctl::g_library.module() ? GetProcAddress(kvctl::g_library.module(), "DllGetClassObject") : nullptr;
  if (object) *object = nullptr;
  return function ? reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(function))(clsid, iid, object)
                  : CLASS_E_CLASSNOTAVAILABLE;
}
