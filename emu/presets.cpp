// The named machines: the default machine (Windows 98 SE with two displays,
// each behind its own reference driver, a monitor in the registry, the
// system's display settings, the drivers' class nodes with their settings
// keys, and the driver files with version resources) and its variants.
#include <map>

#include "machine_impl.h"

namespace emu {

namespace {

DisplayDevice defaultDevice(const DefaultDisplay& setup) {
  DisplayDevice device;
  device.name = setup.name;
  device.deviceString = setup.deviceString;
  device.stateFlags = DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | (setup.primary ? DISPLAY_DEVICE_PRIMARY_DEVICE : 0);
  device.left = setup.left;
  device.modes = standardModes();
  device.current = setup.current;
  device.deviceKey = driverClassKey(setup.node);
  device.driver = makeDefaultDriver(setup, device.modes);
  return device;
}

SystemFile driverFile(const std::string& name, DWORD size, const std::string& version) {
  SystemFile file;
  file.name = name;
  file.sizeLow = size;
  file.lastWrite = fileTimeFromUtc(1999, 4, 23, 22, 22, 0);
  file.versionData = buildVersionResource8(version);
  return file;
}

// The driver's class node: "DriverDesc", a "Default" key, and a mode key per
// listed resolution and depth whose default value lists its refresh rates.
void addDriverNode(Registry& registry, const DefaultDisplay& setup, const std::vector<DisplayMode>& modes) {
  addDisplayClassNode(registry, setup.node, std::string(setup.deviceString));
  registry.setText(HKEY_LOCAL_MACHINE, driverDefaultKey(setup.node), "RefreshRate",
                   std::to_string(setup.current.refresh));
  std::map<std::string, std::string> lists;  // mode key -> "60,75,85"
  std::vector<std::string> order;
  for (const auto& mode : modes) {
    std::string key = driverModeKey(setup.node, mode.bitsPerPixel, mode.width, mode.height);
    if (!lists.count(key)) order.push_back(key);
    std::string& list = lists[key];
    list += (list.empty() ? "" : ",") + std::to_string(mode.refresh);
  }
  for (const auto& key : order) registry.setText(HKEY_LOCAL_MACHINE, key, "", lists[key]);
}

// A zero-filled text of `size` bytes, as the library writes its fixed-length texts.
std::vector<uint8_t> textBlock(const std::string& text, size_t size) {
  std::vector<uint8_t> block(size, 0);
  for (size_t i = 0; i < text.size() && i < size; ++i) block[i] = static_cast<uint8_t>(text[i]);
  return block;
}

// What Open left under the product key in the normal boot before.
void recordPrimaryOpened(Machine& m) {
  m.registry().setValue(HKEY_LOCAL_MACHINE, kProductKey, "LastDisplayNode", REG_SZ,
                        textBlock(DefaultMachine::kPrimaryNode, 255));
  m.registry().setValue(HKEY_LOCAL_MACHINE, kProductKey, "LastRefreshRate", REG_SZ, textBlock("75", 32));
}

}  // namespace

MachineBuilder defaultMachine() {
  MachineBuilder builder;
  builder.version(WindowsVersion::windows98Se());
  for (const auto& setup : defaultDisplays()) {
    builder.display(defaultDevice(setup));
    builder.systemFile(driverFile(setup.file1, 71232, setup.fileVersion));
    builder.systemFile(driverFile(setup.file2, 148480, setup.fileVersion));
  }
  builder.with([](Machine& m) {
    addDeviceNode(m.registry(), "00000000", std::string("ROOT\\PCI\\0000"));  // listed before the monitor
  });
  MonitorSpec monitor;
  monitor.driverDesc = "Reference Monitor 17";
  monitor.maxResolution = "1280,1024";
  monitor.modes = {"640,480", "800,600", "1024,768", "1280,1024"};
  builder.monitor(monitor);
  builder.with([](Machine& m) {
    setDisplaySettings(m.registry(), std::string("75"), std::string("1024,768"), std::string("16"));
    for (const auto& setup : defaultDisplays()) addDriverNode(m.registry(), setup, standardModes());
  });
  return builder;
}

MachineBuilder windows95Machine() {
  MachineBuilder builder = defaultMachine();
  builder.asWindows95().with([](Machine& m) {
    auto& displays = m.displays();
    displays.erase(displays.begin() + 1, displays.end());
  });
  return builder;
}

MachineBuilder failSafeMachine() {
  MachineBuilder builder = defaultMachine();
  builder.bootMode(BootMode::FailSafe).with(recordPrimaryOpened);
  return builder;
}

MachineBuilder noDriverMachine() {
  MachineBuilder builder = defaultMachine();
  builder.with([](Machine& m) {
    for (auto& display : m.displays()) std::static_pointer_cast<ReferenceDriver>(display.driver)->escapeNumber = 0;
  });
  return builder;
}

const std::vector<std::string>& machinePresetNames() {
  static const std::vector<std::string> names = {"default", "win95", "failsafe", "nodriver"};
  return names;
}

std::optional<MachineBuilder> machinePreset(const std::string& name) {
  if (name == "default") return defaultMachine();
  if (name == "win95") return windows95Machine();
  if (name == "failsafe") return failSafeMachine();
  if (name == "nodriver") return noDriverMachine();
  return std::nullopt;
}

}  // namespace emu
