// The ready-made default machine: Windows 98 SE in a normal boot with two
// attached displays, each behind its own reference driver (the primary
// answering escape 8889, the secondary 8888), a monitor in the registry,
// the system's display settings, the drivers' class nodes with their settings
// keys, and the driver files with version resources in the system directory.
#include "driver/reference_driver.h"
#include "machine_impl.h"

namespace emu {

namespace {

struct DriverSetup {
  const char* name;
  const char* deviceString;
  DWORD stateFlags;
  LONG left;
  DisplayMode current;
  int escapeNumber;
  const char* node;
  const char* file1;
  const char* file2;
  const char* version;
};

const DriverSetup kDrivers[] = {
    {DefaultMachine::kPrimaryName, "Reference Display Adapter",
     DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | DISPLAY_DEVICE_PRIMARY_DEVICE, 0, {1024, 768, 16, 75},
     ReferenceDriver::kEscape8889, DefaultMachine::kPrimaryNode, "REFDRV.DRV", "REFDRV.VXD",
     "4.10.01.2222"},
    {DefaultMachine::kSecondaryName, "Reference Display Adapter (Secondary)",
     DISPLAY_DEVICE_ATTACHED_TO_DESKTOP, 1024, {800, 600, 16, 60}, ReferenceDriver::kEscape8888,
     DefaultMachine::kSecondaryNode, "REFDRV2.DRV", "REFDRV2.VXD", "4.10.01.1998"},
};

std::shared_ptr<ReferenceDriver> makeDriver(const DriverSetup& setup, const std::vector<DisplayMode>& modes) {
  auto driver = std::make_shared<ReferenceDriver>();
  driver->escapeNumber = setup.escapeNumber;
  driver->facts.description = setup.deviceString;
  driver->facts.registryNode = setup.node;
  driver->facts.file1 = setup.file1;
  driver->facts.file2 = setup.file2;
  for (const auto& mode : modes)
    driver->modeTable.records.push_back(ReferenceDriver::ModeRecord{
        mode.width, mode.height, static_cast<uint8_t>(mode.bitsPerPixel), static_cast<uint8_t>(mode.refresh)});
  return driver;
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
void addDriverNode(Registry& registry, const DriverSetup& setup, const std::vector<DisplayMode>& modes) {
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

}  // namespace

MachineBuilder MachineBuilder::defaultMachine() {
  MachineBuilder builder;
  builder.version(WindowsVersion::windows98Se());
  for (const auto& setup : kDrivers) {
    DisplayDevice device;
    device.name = setup.name;
    device.deviceString = setup.deviceString;
    device.stateFlags = setup.stateFlags;
    device.left = setup.left;
    device.modes = standardModes();
    device.current = setup.current;
    device.deviceKey = std::string("System\\CurrentControlSet\\Services\\Class\\") + setup.node;
    device.driver = makeDriver(setup, device.modes);
    builder.display(device);
    builder.systemFile(driverFile(setup.file1, 71232, setup.version));
    builder.systemFile(driverFile(setup.file2, 148480, setup.version));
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
    for (const auto& setup : kDrivers) addDriverNode(m.registry(), setup, standardModes());
  });
  return builder;
}

}  // namespace emu
