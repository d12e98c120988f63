#include "host_backend.h"

#include <fstream>

#include "hal.h"
#include "machine_folder.h"
#include "packet_decode.h"

namespace kvctl {

using nlohmann::json;

std::string machineFolder(const std::string& given) { return given.empty() ? defaultMachineFolder() : given; }

std::string noMachineMessage(const std::string& dir) {
  return "there is no machine in " + dir + "; make one with 'kvctl machine new " + dir +
         "' (add --preset win95, failsafe or nodriver for another machine)";
}

std::unique_ptr<Backend> openBackend(const std::string& machineDir, std::string* error) {
  return HostBackend::open(machineDir, error);
}

std::unique_ptr<HostBackend> HostBackend::open(const std::string& given, std::string* error) {
  std::string dir = machineFolder(given);
  if (!machineFolderExists(dir)) {
    // Only the default folder is made on first use: a --machine that names no
    // machine is most likely a typo, and a fresh default machine would hide it.
    if (!given.empty()) {
      *error = noMachineMessage(dir);
      return nullptr;
    }
    if (!createMachineFolder(dir, "default", error)) return nullptr;
  }
  std::unique_ptr<emu::Machine> machine;
  auto backend = std::make_unique<HostBackend>();
  if (!loadMachineFolder(dir, machine, &backend->preset_, error)) return nullptr;
  emu::installMachine(std::move(machine));
  backend->dir_ = dir;
  return backend;
}

IUnknown* HostBackend::createDisplayHal(HRESULT* hr) {
  IClassFactory* factory = nullptr;
  *hr = DllGetClassObject(CLSID_DisplayHal, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(*hr) || !factory) return nullptr;
  IUnknown* object = nullptr;
  *hr = factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object));
  factory->Release();
  return SUCCEEDED(*hr) ? object : nullptr;
}

bool HostBackend::failSafeBoot() { return emu::machine().bootMode() != emu::BootMode::Normal; }

void HostBackend::beforeCall(const std::string& call) {
  (void)call;
  traceStart_ = emu::machine().trace().size();
  escapeStart_ = emu::machine().escapes().size();
}

// The system calls the method made, each ExtEscape that reached a driver
// with its packet decoded.
void HostBackend::afterCall(const std::string& call, long result) {
  const emu::Machine& m = emu::machine();
  json system = json::array();
  size_t nextEscape = escapeStart_;
  for (size_t i = traceStart_; i < m.trace().size(); ++i) {
    const emu::TraceEntry& entry = m.trace()[i];
    json item = {{"action", entry.action()}};
    if (entry.function == "ExtEscape" && !entry.faulted && nextEscape < m.escapes().size()) {
      const emu::EscapeCall& escape = m.escapes()[nextEscape];
      std::string expected = escape.device + "," + std::to_string(escape.escape) + "," +
                             std::to_string(escape.inSize) + "," + std::to_string(escape.outSize);
      if (entry.arguments == expected) {
        item["packet"] = decodeEscape(escape);
        ++nextEscape;
      }
    }
    system.push_back(item);
  }
  calls_.push_back({{"call", call}, {"result", halResultName(static_cast<HalResult>(result))}, {"system", system}});
}

bool HostBackend::finish(const std::string& commandLine, std::string* error) {
  if (!saveMachineFolder(dir_, emu::machine(), preset_, error)) return false;
  std::ofstream file(traceFile(dir_), std::ios::binary | std::ios::trunc);
  file << json({{"command", commandLine}, {"calls", calls_}}).dump(2) << "\n";
  if (!file.good()) {
    *error = "cannot write " + traceFile(dir_);
    return false;
  }
  return true;
}

}  // namespace kvctl
