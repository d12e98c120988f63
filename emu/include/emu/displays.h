// Emulated display devices and the record of the mode changes made on them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "emu/display_driver.h"
#include "emu/display_modes.h"
#include "emu/platform.h"

namespace emu {

struct DisplayDevice {
  std::string name = "\\\\.\\Display1";  // DeviceName, "\\.\DisplayN"
  std::string deviceString = "Emulated Display Adapter";
  DWORD stateFlags = DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | DISPLAY_DEVICE_PRIMARY_DEVICE;
  std::string deviceId;   // DeviceID of the 424-byte DISPLAY_DEVICEA
  std::string deviceKey;  // DeviceKey of the 424-byte DISPLAY_DEVICEA
  std::vector<DisplayMode> modes;  // EnumDisplaySettingsA order
  DisplayMode current;             // ENUM_CURRENT_SETTINGS, GetDeviceCaps
  DisplayMode registryMode;        // ENUM_REGISTRY_SETTINGS (CDS_UPDATEREGISTRY updates it;
                                   // addDisplay copies `current` when left 0x0)
  LONG left = 0, top = 0;          // position on the virtual screen
  std::shared_ptr<DisplayDriver> driver;  // ExtEscape target; null: no driver answers

  bool attached() const { return (stateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) != 0; }
  bool primary() const { return (stateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) != 0; }
};

// One call of ChangeDisplaySettingsA or ChangeDisplaySettingsExA.
struct ModeChangeCall {
  std::string function;               // "ChangeDisplaySettingsA" or "ChangeDisplaySettingsExA"
  std::optional<std::string> device;  // device name passed (nullopt: null)
  std::optional<DEVMODEA> devMode;    // a copy of the 156 bytes passed (nullopt: null)
  DWORD flags = 0;
  HWND window = nullptr;   // ChangeDisplaySettingsExA's window and parameter as
  LPVOID param = nullptr;  // passed (null for ChangeDisplaySettingsA, which has none)
  LONG result = 0;
};

}  // namespace emu
