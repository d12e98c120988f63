// Windows 9x registry structures that tests lay out in a line or two: monitor
// device nodes, the display settings key, display driver class nodes.
#include "machine_impl.h"

namespace emu {

// Without a hardware key the node still exists but has no HardWareKey value, so tests can cover a
// device that leads nowhere.
void addDeviceNode(Registry& registry, const std::string& enumNode,
                   const std::optional<std::string>& hardwareKey) {
  std::string node = std::string(kConfigManagerEnum) + "\\" + enumNode;
  registry.createKey(HKEY_DYN_DATA, node);
  if (hardwareKey) registry.setText(HKEY_DYN_DATA, node, "HardWareKey", *hardwareKey);
}

// Lays out a chain: the device node's HardWareKey names a key under Enum, whose Driver value names
// the class key holding the description and modes. The first missing link ends the layout, and
// fields after it are ignored.
void addMonitor(Registry& registry, const MonitorSpec& monitor) {
  addDeviceNode(registry, monitor.enumNode, monitor.hardwareKey);
  if (!monitor.hardwareKey) return;
  std::string enumKey = "Enum\\" + *monitor.hardwareKey;
  registry.createKey(HKEY_LOCAL_MACHINE, enumKey);
  if (!monitor.driver) return;
  registry.setText(HKEY_LOCAL_MACHINE, enumKey, "Driver", *monitor.driver);
  std::string classKey = driverClassKey(*monitor.driver);
  registry.createKey(HKEY_LOCAL_MACHINE, classKey);
  if (monitor.driverDesc) registry.setText(HKEY_LOCAL_MACHINE, classKey, "DriverDesc", *monitor.driverDesc);
  if (monitor.maxResolution)
    registry.setText(HKEY_LOCAL_MACHINE, classKey, "MaxResolution", *monitor.maxResolution);
  // Tells a missing Modes key from an empty one: `modes` is ignored without the flag, while the
  // flag with no modes creates just the key.
  if (!monitor.hasModesKey) return;
  registry.createKey(HKEY_LOCAL_MACHINE, classKey + "\\Modes");
  for (const auto& mode : monitor.modes)
    registry.createKey(HKEY_LOCAL_MACHINE, classKey + "\\Modes\\" + mode);
}

// An absent argument writes nothing, so a value set earlier stays as it was.
void setDisplaySettings(Registry& registry, const std::optional<std::string>& refreshRate,
                        const std::optional<std::string>& resolution,
                        const std::optional<std::string>& bitsPerPixel) {
  registry.createKey(HKEY_LOCAL_MACHINE, kDisplaySettingsKey);
  if (refreshRate) registry.setText(HKEY_LOCAL_MACHINE, kDisplaySettingsKey, "RefreshRate", *refreshRate);
  if (resolution) registry.setText(HKEY_LOCAL_MACHINE, kDisplaySettingsKey, "Resolution", *resolution);
  if (bitsPerPixel)
    registry.setText(HKEY_LOCAL_MACHINE, kDisplaySettingsKey, "BitsPerPixel", *bitsPerPixel);
}

std::string driverClassKey(const std::string& node) { return std::string(kClassRoot) + "\\" + node; }

std::string driverDefaultKey(const std::string& node) { return driverClassKey(node) + "\\Default"; }

// For node `Display\0000` at 16 bits and 1024 by 768, the part below the class root is
// `Display\0000\Modes\16\1024,768`.
std::string driverModeKey(const std::string& node, uint32_t bpp, uint32_t width, uint32_t height) {
  return driverClassKey(node) + "\\Modes\\" + std::to_string(bpp) + "\\" + std::to_string(width) +
         "," + std::to_string(height);
}

// The description goes on the class node itself, not on the Default key beneath it.
void addDisplayClassNode(Registry& registry, const std::string& node,
                         const std::optional<std::string>& driverDesc) {
  registry.createKey(HKEY_LOCAL_MACHINE, driverDefaultKey(node));
  if (driverDesc) registry.setText(HKEY_LOCAL_MACHINE, driverClassKey(node), "DriverDesc", *driverDesc);
}

void addDriverModeKey(Registry& registry, const std::string& node, uint32_t bpp, uint32_t width,
                      uint32_t height, const std::optional<std::string>& refreshList) {
  std::string key = driverModeKey(node, bpp, width, height);
  registry.createKey(HKEY_LOCAL_MACHINE, key);
  // The list is the mode key's default value, hence the empty name. An empty list still stores a
  // value of one zero byte; nullopt stores none.
  if (refreshList) registry.setText(HKEY_LOCAL_MACHINE, key, "", *refreshList);
}

}  // namespace emu
