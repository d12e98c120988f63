// The Windows backend: the real system, the object from the registered
// KVHal.dll. The emulated machine's commands say they do not apply here.
#include <windows.h>

#include <objbase.h>

// Defines the identifiers that kvhal.h declares, once for kvctl.exe (on the
// host the library defines them).
#include <initguid.h>

#include "commands.h"

namespace kvctl {

namespace {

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

 private:
  bool comReady_;
};

}  // namespace

std::unique_ptr<Backend> openBackend(const GlobalOptions& options, std::string* error) {
  (void)options;
  (void)error;
  return std::make_unique<WindowsBackend>();
}

void addMachineCommands(CLI::App& app, GlobalOptions& options, CommandList& commands) {
  (void)options;
  const char* names[][2] = {{"machine", "Emulated machine folders (not on Windows)"},
                            {"registry", "The library's registry values (emulated machine only; use regedit here)"},
                            {"trace", "The last command's system calls (emulated machine only)"}};
  for (const auto& entry : names) {
    CLI::App* sub = app.add_subcommand(entry[0], entry[1]);
    sub->allow_extras();
    std::string name = entry[0];
    commands.push_back({sub, nullptr, [name] {
                          throw CommandError(kExitNotHere, "'" + name + "' works on the emulated machine only; on "
                                                           "Windows use the registry editor and the display settings");
                        },
                        nullptr});
  }
}

}  // namespace kvctl
