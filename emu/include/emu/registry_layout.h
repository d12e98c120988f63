// Windows 9x registry structures that tests lay out in a line or two: monitor
// device nodes, the system's display settings key, display driver class nodes.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>
#include <vector>

#include "emu/registry.h"

namespace emu {

// Registry locations of a Windows 9x machine that the layout helpers below use.
constexpr const char* kClassRoot = "System\\CurrentControlSet\\Services\\Class";  // HKLM
constexpr const char* kConfigManagerEnum = "Config Manager\\Enum";                // HKEY_DYN_DATA
constexpr const char* kDisplaySettingsKey = "Config\\0001\\Display\\Settings";   // HKLM

// A monitor as Windows 9x lays it out in the registry:
//   HKEY_DYN_DATA "Config Manager\Enum\<enumNode>"  "HardWareKey" = hardwareKey
//   HKLM "Enum\<hardwareKey>"                      "Driver" = driver
//   HKLM "System\CurrentControlSet\Services\Class\<driver>"
//        "DriverDesc", "MaxResolution", and a "Modes" key with one subkey per mode.
// A field left nullopt is not written (to build broken layouts).
struct MonitorSpec {
  std::string enumNode = "C29A3B40";
  std::optional<std::string> hardwareKey = std::string("MONITOR\\DEFAULT_MONITOR\\0001");
  std::optional<std::string> driver = std::string("MONITOR\\0000");
  std::optional<std::string> driverDesc = std::string("Standard VGA 640x480");
  std::optional<std::string> maxResolution = std::string("1280,1024");
  bool hasModesKey = true;
  std::vector<std::string> modes = {"1280,1024"};  // subkeys of "Modes"
};
// Writes the monitor's keys (creating "Config Manager\Enum" as needed).
void addMonitor(Registry& registry, const MonitorSpec& monitor);
// Adds a non-monitor device node: "Config Manager\Enum\<enumNode>" with
// "HardWareKey" (skipped when nullopt).
void addDeviceNode(Registry& registry, const std::string& enumNode,
                   const std::optional<std::string>& hardwareKey);

// The system's display settings key "Config\0001\Display\Settings" (HKLM);
// each value is a REG_SZ text, not written when nullopt.
void setDisplaySettings(Registry& registry, const std::optional<std::string>& refreshRate,
                        const std::optional<std::string>& resolution,
                        const std::optional<std::string>& bitsPerPixel);

// "System\CurrentControlSet\Services\Class\<node>" for a driver node such as "Display\0000".
std::string driverClassKey(const std::string& node);
// "<class key>\Default".
std::string driverDefaultKey(const std::string& node);
// "<class key>\Modes\<bpp>\<width>,<height>".
std::string driverModeKey(const std::string& node, uint32_t bpp, uint32_t width, uint32_t height);
// Creates the driver's class key with "DriverDesc" (when given) and its "Default" key.
void addDisplayClassNode(Registry& registry, const std::string& node,
                         const std::optional<std::string>& driverDesc = std::nullopt);
// Creates "<class key>\Modes\<bpp>\<w>,<h>"; when `refreshList` is given
// (e.g. "60,72,75") it is stored as the key's default value (REG_SZ with terminator).
void addDriverModeKey(Registry& registry, const std::string& node, uint32_t bpp, uint32_t width,
                      uint32_t height, const std::optional<std::string>& refreshList = std::nullopt);

}  // namespace emu
