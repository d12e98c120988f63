// Registry contents and driver-file version resources chosen by the fuzzer,
// under the methods that read them: the refresh lists of the mode keys, the
// driver's "Default" values, the system's display settings, "LastDisplayNode"
// (which names the driver node in fail-safe boot), the monitor tree under
// HKEY_DYN_DATA with its hardware and class keys, and the version data of the
// driver files. The drivers are the default machine's reference drivers.
//
// Input: a boot-mode byte, then operations until the input runs out; each
// starts with a byte choosing one of:
//   0 set a value at a known location (name from a list or the input, a type,
//     any bytes)          1 delete a value        2 delete a known key
//   3 a device node under "Config Manager\Enum" with any "HardWareKey" bytes
//   4 a whole monitor chain (node -> "Enum\<hardware key>" -> class key with
//     "DriverDesc", "MaxResolution", "Modes\<subkey>"), pieces left out at will
//   5 raw version data for a driver file     6 version data built from fields
//   7 a subkey of a known location
// The session then opens each display (or, in fail-safe boot, the recorded
// node) and calls every method.
#include <string.h>

#include "fuzz_support.h"

namespace {

using emu::DefaultMachine;

struct Location {
  HKEY root;
  std::string path;
};

std::vector<Location> locations() {
  const std::string primary = DefaultMachine::kPrimaryNode, secondary = DefaultMachine::kSecondaryNode;
  return {
      {HKEY_LOCAL_MACHINE, emu::kProductKey},
      {HKEY_LOCAL_MACHINE, emu::kDisplaySettingsKey},
      {HKEY_LOCAL_MACHINE, emu::driverDefaultKey(primary)},
      {HKEY_LOCAL_MACHINE, emu::driverDefaultKey(secondary)},
      {HKEY_LOCAL_MACHINE, emu::driverModeKey(primary, 16, 1024, 768)},
      {HKEY_LOCAL_MACHINE, emu::driverModeKey(primary, 8, 1024, 768)},
      {HKEY_LOCAL_MACHINE, emu::driverModeKey(secondary, 16, 800, 600)},
      {HKEY_LOCAL_MACHINE, emu::driverModeKey(secondary, 8, 800, 600)},
      {HKEY_LOCAL_MACHINE, emu::driverClassKey(primary)},
      {HKEY_LOCAL_MACHINE, emu::driverClassKey("MONITOR\\0000")},
      {HKEY_LOCAL_MACHINE, emu::driverClassKey("MONITOR\\0000") + "\\Modes"},
      {HKEY_LOCAL_MACHINE, "Enum\\MONITOR\\DEFAULT_MONITOR\\0001"},
      {HKEY_DYN_DATA, std::string(emu::kConfigManagerEnum) + "\\C29A3B40"},
      {HKEY_DYN_DATA, std::string(emu::kConfigManagerEnum) + "\\00000000"},
      {HKEY_DYN_DATA, emu::kConfigManagerEnum},
  };
}

const char* const kValueNames[] = {
    "",           "LastDisplayNode", "LastRefreshRate", "RefreshRate",   "Resolution",    "BitsPerPixel",
    "HardWareKey", "Driver",         "DriverDesc",      "MaxResolution", "KVDrvViewportSize", "KVDrvLUT",
    "KVDrv1024x768", "KVDrv800x600", "KVDrv@75",        "KVDrv1024x768@75",
};
const size_t kValueNameCount = sizeof kValueNames / sizeof kValueNames[0];

const char* const kDriverFiles[] = {"REFDRV.DRV", "REFDRV.VXD", "REFDRV2.DRV", "REFDRV2.VXD"};

std::string valueName(fuzz::Input& in) {
  size_t pick = in.u8();
  return pick < kValueNameCount * 2 ? kValueNames[pick % kValueNameCount] : in.text();
}

DWORD valueType(fuzz::Input& in) {
  switch (in.choose(4)) {
    case 0: return REG_SZ;
    case 1: return REG_BINARY;
    case 2: return REG_DWORD;
    default: return in.u32();
  }
}

std::string asText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

void addMonitorChain(emu::Registry& registry, fuzz::Input& in) {
  uint8_t pieces = in.u8();
  std::string node = std::string(emu::kConfigManagerEnum) + "\\" + in.text();
  std::vector<uint8_t> hardwareKey = in.block();
  std::vector<uint8_t> driver = in.block();
  registry.createKey(HKEY_DYN_DATA, node);
  if (pieces & 1) registry.setValue(HKEY_DYN_DATA, node, "HardWareKey", REG_SZ, hardwareKey);
  std::string enumKey = "Enum\\" + asText(hardwareKey);
  std::string classKey = emu::driverClassKey(asText(driver));
  if (pieces & 2) registry.setValue(HKEY_LOCAL_MACHINE, enumKey, "Driver", REG_SZ, driver);
  if (pieces & 4) registry.setValue(HKEY_LOCAL_MACHINE, classKey, "DriverDesc", REG_SZ, in.block(true));
  std::vector<uint8_t> maxResolution = in.block();
  if (pieces & 8) registry.setValue(HKEY_LOCAL_MACHINE, classKey, "MaxResolution", REG_SZ, maxResolution);
  if (pieces & 16) registry.createKey(HKEY_LOCAL_MACHINE, classKey + "\\Modes");
  if (pieces & 32) registry.createKey(HKEY_LOCAL_MACHINE, classKey + "\\Modes\\" + asText(maxResolution));
  if (pieces & 64) registry.createKey(HKEY_LOCAL_MACHINE, classKey + "\\Modes\\" + in.text());
}

std::vector<uint8_t> builtVersionData(fuzz::Input& in) {
  emu::VersionResourceSpec spec;
  uint8_t flags = in.u8();
  spec.withFixedInfo = flags & 1;
  spec.withStringFileInfo = flags & 2;
  spec.withVarFileInfo = flags & 4;
  spec.tables.clear();
  for (int tables = (flags >> 3) & 3; tables > 0; --tables) {
    emu::VersionStringTable table;
    if (in.u8() & 1) table.key = in.text();
    for (int strings = in.u8() % 4; strings > 0; --strings) {
      std::string name = (in.u8() & 1) ? std::string("FileVersion") : in.text();
      table.strings.emplace_back(name, in.text());
    }
    spec.tables.push_back(table);
  }
  std::vector<uint8_t> data = emu::buildVersionResource8(spec);
  // A few bytes changed after building: lengths that lie about the blocks.
  for (int patches = (flags >> 5) & 7; patches > 0 && !data.empty(); --patches) {
    size_t offset = in.u16() % data.size();
    data[offset] = in.u8();
  }
  return data;
}

void applyOperation(emu::Machine& m, fuzz::Input& in, const std::vector<Location>& places) {
  emu::Registry& registry = m.registry();
  const Location& place = places[in.choose(places.size())];
  switch (in.choose(8)) {
    case 0: {
      std::string name = valueName(in);
      DWORD type = valueType(in);
      registry.setValue(place.root, place.path, name, type, in.block(true));
      break;
    }
    case 1: registry.deleteValue(place.root, place.path, valueName(in)); break;
    case 2: registry.deleteKey(place.root, place.path); break;
    case 3: {
      std::string node = std::string(emu::kConfigManagerEnum) + "\\" + in.text();
      registry.createKey(HKEY_DYN_DATA, node);
      registry.setValue(HKEY_DYN_DATA, node, "HardWareKey", valueType(in), in.block());
      break;
    }
    case 4: addMonitorChain(registry, in); break;
    case 5: {
      emu::SystemFile* file = m.systemFile(kDriverFiles[in.choose(4)]);
      if (file) file->versionData = in.block(true);
      break;
    }
    case 6: {
      emu::SystemFile* file = m.systemFile(kDriverFiles[in.choose(4)]);
      if (file) file->versionData = builtVersionData(in);
      break;
    }
    default: registry.createKey(place.root, place.path + "\\" + in.text()); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input(data, size);
  support::MachineKind kind = (input.u8() & 1) ? support::MachineKind::FailSafe : support::MachineKind::Windows98;
  emu::Machine& m = fuzz::freshMachine(kind);
  static const std::vector<Location> places = locations();
  for (int operations = 0; !input.empty() && operations < 64; ++operations) applyOperation(m, input, places);
  DisplayHal* hal = fuzz::beginSession();

  support::Arguments arguments;
  fuzz::call(hal, "EnumDevices");
  const char* const names[] = {DefaultMachine::kPrimaryName, DefaultMachine::kSecondaryName};
  for (const char* name : names) {
    arguments.openName = name;
    fuzz::call(hal, "Open", arguments);
    fuzz::everyMethod(hal, arguments);
    arguments.rate = 0;
    fuzz::call(hal, "SetRefreshRate", arguments);
    arguments.width = 1024, arguments.height = 768;
    fuzz::call(hal, "SetViewportSize", arguments);
  }
  fuzz::endSession(hal);
  return 0;
}
