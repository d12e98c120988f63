// The binder (binder/binding.h) under Wine: a DLL's served imports bound to
// the emulated machine, an import it does not serve reported and left alone,
// one DLL loaded twice, the entries put back when the binding ends, and the
// module that Wine's COM runtime loaded.
#include <objbase.h>
#include <stdio.h>

#include <string>
#include <vector>

#include "binding.h"
#include "emu/machine.h"
#include "emu/served_functions.h"
#include "kvhal.h"
#include "wine_check.h"

namespace {

// The probe DLL (binder_probe/) beside this program.
std::string probePath() {
  char path[MAX_PATH] = {0};
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string directory(path);
  return directory.substr(0, directory.find_last_of("\\/") + 1) + "binder_probe.dll";
}

// The probe's GetSystemMetrics(SM_CLEANBOOT): 1 from the emulated machine
// in fail-safe boot, 0 from Wine.
int probedCleanBoot(HMODULE probe) {
  typedef int (*Metric)(int);
  Metric metric = probe ? (Metric)(void*)GetProcAddress(probe, "probeSystemMetric") : nullptr;
  return metric ? metric(SM_CLEANBOOT) : -1;
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
  for (const auto& entry : list)
    if (entry == item) return true;
  return false;
}

void* emulated(const char* dll, const char* function) {
  const emu::ServedFunction* served = emu::servedFunction(dll, function);
  return served ? served->address : nullptr;
}

void checkList(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
  CHECK_U32(expected.size(), actual.size());
  for (size_t i = 0; i < expected.size() && i < actual.size(); ++i)
    CHECK_TEXT(expected[i].c_str(), actual[i].c_str());
}

}  // namespace

// KVHal.dll imports only what the emulation serves: every import is bound,
// and the DLL then runs on the emulated default machine (under Wine alone
// no driver answers, and Open fails).
WINE_CASE(binder_served, "<dll path>") {
  HMODULE dll = LoadLibraryA(argv[0]);
  CHECK(dll != nullptr);
  if (dll == nullptr) return;
  void* wineExtEscape = binder::importedAddress(dll, "GDI32.dll", "ExtEscape");
  CHECK(wineExtEscape != nullptr);

  emu::defaultMachine().install();
  binder::Binding binding;
  CHECK(binding.load(argv[0]));
  CHECK(binding.module() == dll);
  for (const auto& unserved : binding.unserved()) printf("  not served: %s\n", unserved.c_str());
  CHECK_U32(0, binding.unserved().size());
  printf("  %u imports bound\n", (unsigned)binding.bound().size());
  for (const char* import : {"ADVAPI32.dll!RegSetValueExA", "GDI32.dll!ExtEscape", "KERNEL32.dll!GlobalAlloc",
                             "USER32.dll!wsprintfA", "VERSION.dll!VerQueryValueA", "ole32.dll!StringFromCLSID"})
    CHECK(contains(binding.bound(), import));
  CHECK(binder::importedAddress(dll, "gdi32.dll", "ExtEscape") == emulated("GDI32", "ExtEscape"));

  typedef HRESULT(STDAPICALLTYPE * GetClassObject)(REFCLSID, REFIID, void**);
  GetClassObject getClassObject = (GetClassObject)(void*)GetProcAddress(dll, "DllGetClassObject");
  IClassFactory* factory = nullptr;
  IDisplayDevice* device = nullptr;
  CHECK(getClassObject != nullptr);
  if (getClassObject) CHECK_HR(S_OK, getClassObject(CLSID_DisplayHal, IID_IClassFactory, (void**)&factory));
  if (factory) {
    CHECK_HR(S_OK, factory->CreateInstance(nullptr, IID_IDisplayDevice, (void**)&device));
    factory->Release();
  }
  if (device) {
    emu::machine().clearTrace();
    CHECK_U32(HAL_OK, device->Open(emu::DefaultMachine::kPrimaryName));
    CHECK(!emu::machine().escapes().empty());
    CHECK(contains(emu::machine().actions("CreateDCA"), "CreateDCA(null,\"\\\\.\\Display1\")=\\\\.\\Display1"));
    CHECK_U32(HAL_OK, device->Close());
    device->Release();
  }
  // The object's memory came from the emulated machine and went back to it.
  CHECK_U32(0, emu::machine().openHandles().total());

  binding.unbind();
  CHECK(binder::importedAddress(dll, "GDI32.dll", "ExtEscape") == wineExtEscape);
  FreeLibrary(dll);
}

// The probe imports GetSystemMetrics (served) and GetTickCount (not): the
// binding reports the second and leaves its entry as the loader set it.
WINE_CASE(binder_unserved, "") {
  HMODULE probe = LoadLibraryA(probePath().c_str());
  CHECK(probe != nullptr);
  if (probe == nullptr) return;
  void* wineTickCount = binder::importedAddress(probe, "KERNEL32.dll", "GetTickCount");
  CHECK(wineTickCount != nullptr);
  CHECK_U32(0, probedCleanBoot(probe));

  emu::MachineBuilder().bootMode(emu::BootMode::FailSafe).install();
  binder::Binding binding;
  CHECK(!binding.attach(probe));
  CHECK(binding.module() == probe);
  checkList({"USER32.dll!GetSystemMetrics"}, binding.bound());
  checkList({"KERNEL32.dll!GetTickCount"}, binding.unserved());
  CHECK(binder::importedAddress(probe, "KERNEL32.dll", "GetTickCount") == wineTickCount);
  CHECK_U32(1, probedCleanBoot(probe));
  checkList({"GetSystemMetrics(67)=1"}, emu::machine().actions());

  binding.unbind();
  CHECK_U32(0, probedCleanBoot(probe));
  FreeLibrary(probe);
}

// Loaded twice, the DLL is one module with one binding: it stays bound
// until the last binding ends, and each binding holds a reference.
WINE_CASE(binder_twice, "") {
  emu::MachineBuilder().bootMode(emu::BootMode::FailSafe).install();
  HMODULE module = nullptr;
  {
    binder::Binding first, second;
    first.load(probePath().c_str());
    second.load(probePath().c_str());
    module = first.module();
    CHECK(module != nullptr);
    CHECK(second.module() == module);
    CHECK(GetModuleHandleA("binder_probe.dll") == module);
    checkList(first.bound(), second.bound());
    checkList(first.unserved(), second.unserved());
    CHECK_U32(1, probedCleanBoot(module));
    first.unbind();
    CHECK(first.bound().empty());
    CHECK_U32(1, probedCleanBoot(module));  // the second binding holds the entries
    CHECK(GetModuleHandleA("binder_probe.dll") == module);
    CHECK_U32(1, second.bound().size());
  }
  // Both ended: their references are released and the DLL unloaded.
  CHECK(GetModuleHandleA("binder_probe.dll") == nullptr);
}

// When a binding ends, the module's entries are as the loader set them.
WINE_CASE(binder_unbind, "") {
  HMODULE probe = LoadLibraryA(probePath().c_str());
  CHECK(probe != nullptr);
  if (probe == nullptr) return;
  void* wineMetrics = binder::importedAddress(probe, "USER32.dll", "GetSystemMetrics");
  emu::MachineBuilder().bootMode(emu::BootMode::FailSafe).install();
  {
    binder::Binding binding;
    binding.attach(probe);
    CHECK(binder::importedAddress(probe, "USER32.dll", "GetSystemMetrics") == emulated("USER32", "GetSystemMetrics"));
    CHECK_U32(1, probedCleanBoot(probe));
  }
  CHECK(binder::importedAddress(probe, "USER32.dll", "GetSystemMetrics") == wineMetrics);
  CHECK_U32(0, probedCleanBoot(probe));
  FreeLibrary(probe);
}

// The module Wine's COM runtime loaded for the registered class, bound
// after its first object came and went (before the DLL did any work): the
// next object runs on the emulation, USER32's looked-up functions included.
WINE_CASE(binder_com, "<dll path>") {
  CHECK_HR(S_OK, CoInitialize(nullptr));
  IDisplayDevices* devices = nullptr;
  CHECK_HR(S_OK, CoCreateInstance(CLSID_DisplayHal, nullptr, CLSCTX_INPROC_SERVER, IID_IDisplayDevices,
                                  (void**)&devices));
  if (devices) devices->Release();
  HMODULE dll = GetModuleHandleA("KVHal.dll");
  CHECK(dll != nullptr);

  emu::defaultMachine().install();
  binder::Binding binding;
  CHECK(binding.attach(dll));
  devices = nullptr;
  CHECK_HR(S_OK, CoCreateInstance(CLSID_DisplayHal, nullptr, CLSCTX_INPROC_SERVER, IID_IDisplayDevices,
                                  (void**)&devices));
  if (devices) {
    // Wine lists one display without a driver; the emulated machine two,
    // one behind each escape.
    DisplayDeviceRecord records[KVHAL_MAX_DEVICES];
    LONG count = 0;
    CHECK_U32(HAL_OK, devices->EnumDevices(&count, records));
    CHECK_U32(2, count);
    if (count == 2) {
      CHECK_TEXT(emu::DefaultMachine::kSecondaryName, records[1].Name);
      CHECK_U32(ESC_KIND_8888, records[1].EscapeKind);
    }
    CHECK_U32(3, emu::machine().callCount("EnumDisplayDevicesA"));
    devices->Release();
  }
  CHECK_U32(0, emu::machine().openHandles().total());
  binding.unbind();
  CoUninitialize();
}
