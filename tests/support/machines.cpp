// The machines of the reliability runs and a new object on one.
#include "support/machines.h"

#include <stdlib.h>

#include "kvhal.h"
#include "system/multi_monitor_shim.h"

namespace support {

// Supplies test runs with a machine of a chosen kind, clean shim state and a display object
// obtained through the class factory.
emu::MachineBuilder machineBuilder(MachineKind kind) {
  switch (kind) {
    case MachineKind::Windows95: return emu::windows95Machine();
    case MachineKind::FailSafe: return emu::failSafeMachine();
    case MachineKind::Windows98: break;
  }
  return emu::defaultMachine();
}

emu::Machine& installFreshMachine(MachineKind kind) {
  static std::unique_ptr<emu::Machine> built[3];
  // The enumerator is the index, so a new kind needs a larger array. Only copies are installed,
  // which keeps the original as built.
  std::unique_ptr<emu::Machine>& original = built[static_cast<int>(kind)];
  if (!original) original = machineBuilder(kind).build();
  std::unique_ptr<emu::Machine> copy = original->copy();
  if (!copy) abort();  // the named machines open no handle and have copyable drivers
  return emu::installMachine(std::move(copy));
}

void resetProcessState() { g_multiMonitorShim = MultiMonitorShim{}; }

DisplayHal* createObject() {
  void* factory = nullptr;
  if (DllGetClassObject(CLSID_DisplayHal, IID_IClassFactory, &factory) != S_OK) return nullptr;
  void* object = nullptr;
  HRESULT created = static_cast<IClassFactory*>(factory)->CreateInstance(nullptr, IID_IDisplayDevices, &object);
  // The factory is released before the result is tested, so a failed creation does not leak it.
  static_cast<IClassFactory*>(factory)->Release();
  if (created != S_OK) return nullptr;
  // The void pointer holds an IDisplayDevices, so it must pass through that type for the downcast
  // to adjust the address.
  return static_cast<DisplayHal*>(static_cast<IDisplayDevices*>(object));
}

}  // namespace support
