// USER32's display functions over the emulated devices: EnumDisplaySettingsA,
// ChangeDisplaySettingsA/ExA (recorded, then forced or applied) and
// EnumDisplayDevicesA.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "machine_impl.h"

using namespace emu;

namespace {

std::string modeText(const DisplayMode& mode) {
  return std::to_string(mode.width) + "x" + std::to_string(mode.height) + "x" +
         std::to_string(mode.bitsPerPixel) + "@" + std::to_string(mode.refresh);
}

std::string devModeText(const DEVMODEA* mode) {
  if (!mode) return "null";
  return "{" + hexNumber(mode->dmFields) + "," + std::to_string(mode->dmPelsWidth) + "x" +
         std::to_string(mode->dmPelsHeight) + "x" + std::to_string(mode->dmBitsPerPel) + "@" +
         std::to_string(mode->dmDisplayFrequency) + "}";
}

// The fields a DEVMODE marks as given, as the mode-resolution rule reads them.
ModeRequest modeRequestOf(const DEVMODEA& mode) {
  ModeRequest request;
  if (mode.dmFields & DM_PELSWIDTH) request.width = mode.dmPelsWidth;
  if (mode.dmFields & DM_PELSHEIGHT) request.height = mode.dmPelsHeight;
  if (mode.dmFields & DM_BITSPERPEL) request.bitsPerPixel = mode.dmBitsPerPel;
  if (mode.dmFields & DM_DISPLAYFREQUENCY) request.frequency = mode.dmDisplayFrequency;
  return request;
}

// A value's text (up to its first NUL) read as a number, the way strtoll
// reads it; nullopt when the key or the value is missing or the text empty.
std::optional<long long> storedNumber(const Registry::Impl& tree, KeyId key, const char* name) {
  ValueId id = key == kNone ? kNone : tree.findValue(key, name);
  if (id == kNone) return std::nullopt;
  const RegValue& value = tree.values[id];
  char small[64];
  std::vector<uint8_t> large;
  const char* text = small;
  if (value.size < sizeof small) {
    tree.copyValueData(value, reinterpret_cast<uint8_t*>(small));
    small[value.size] = 0;
  } else {
    tree.valueData(value, large);
    large.push_back(0);
    text = reinterpret_cast<const char*>(large.data());
  }
  if (text[0] == 0) return std::nullopt;
  return strtoll(text, nullptr, 10);
}

// The rate the display driver keeps for a mode, which a mode change without
// a frequency takes (where the mode lists it): under the driver's class key
// (the device's DeviceKey), "RefreshRate" of the mode's own key
// "Modes\<depth>\<width>,<height>"; else the per-size choice
// "KVDrv<width>x<height>" under "Default" (where a kind-1 driver keeps it);
// else "RefreshRate" under "Default", the driver's choice for every mode
// without one of its own. A text that is not a rate above 0 ("0" and "-1",
// default and optimal) is no choice: the adapter's default is taken then.
std::optional<uint32_t> storedRefreshChoice(const Registry& registry, const DisplayDevice& device,
                                            const DisplayMode& mode) {
  if (device.deviceKey.empty()) return std::nullopt;
  const Registry::Impl& tree = registry.impl();
  KeyId driver = tree.find(tree.root(HKEY_LOCAL_MACHINE), device.deviceKey);
  if (driver == kNone) return std::nullopt;
  char modeKey[48], sizeName[40];
  snprintf(modeKey, sizeof modeKey, "Modes\\%u\\%u,%u", mode.bitsPerPixel, mode.width, mode.height);
  snprintf(sizeName, sizeof sizeName, "KVDrv%ux%u", mode.width, mode.height);
  KeyId modeNode = tree.find(driver, modeKey), defaults = tree.find(driver, "Default");
  const std::pair<KeyId, const char*> places[] = {
      {modeNode, "RefreshRate"}, {defaults, sizeName}, {defaults, "RefreshRate"}};
  for (const auto& [key, name] : places) {
    std::optional<long long> rate = storedNumber(tree, key, name);
    if (!rate) continue;
    return *rate > 0 && *rate <= 0xFFFFFFFFLL ? std::optional<uint32_t>(static_cast<uint32_t>(*rate)) : std::nullopt;
  }
  return std::nullopt;
}

LONG applyModeChange(const Registry& registry, DisplayDevice& device, const DEVMODEA* request, DWORD flags) {
  DisplayMode next;
  if (!request) {
    next = device.registryMode;  // back to the settings in the registry
  } else {
    ModeRequest asked = modeRequestOf(*request);
    DisplayMode wanted = device.current;
    if (asked.width) wanted.width = *asked.width;
    if (asked.height) wanted.height = *asked.height;
    if (asked.bitsPerPixel) wanted.bitsPerPixel = *asked.bitsPerPixel;
    std::optional<DisplayMode> mode =
        resolveMode(device.modes, device.current, asked, storedRefreshChoice(registry, device, wanted));
    if (!mode) return DISP_CHANGE_BADMODE;
    next = *mode;
  }
  if (flags & CDS_TEST) return DISP_CHANGE_SUCCESSFUL;
  device.current = next;
  if (flags & CDS_UPDATEREGISTRY) device.registryMode = next;
  if (device.driver) device.driver->modeChanged(next);
  return DISP_CHANGE_SUCCESSFUL;
}

LONG changeDisplaySettings(const char* function, bool named, LPCSTR deviceName, LPDEVMODEA devMode,
                           DWORD flags, HWND window, LPVOID param) {
  EmulatedCall call(function);
  Machine::Impl& m = call.machine;
  std::string args = call.recording() ? std::string((named ? quoted(deviceName) + "," : std::string()) + devModeText(devMode) +
                     "," + hexNumber(flags)) : std::string();
  LONG result;
  DisplayDevice* device = deviceName ? m.displayByName(deviceName) : m.primary();
  if (call.fails())
    result = call.codeOr(DISP_CHANGE_FAILED);
  else if (m.forcedModeChangeResult)
    result = *m.forcedModeChangeResult;
  else if (!device)
    result = DISP_CHANGE_BADPARAM;  // "Display", "" and unknown names, as Windows 98 answers
  else
    result = applyModeChange(m.registry, *device, devMode, flags);
  if (!call.recording()) return result;
  ModeChangeCall record;
  record.function = function;
  if (deviceName) record.device = std::string(deviceName, boundedLength(deviceName, 512));
  if (devMode) record.devMode = *devMode;
  record.flags = flags;
  record.window = window;
  record.param = param;
  record.result = result;
  m.modeChanges.push_back(record);
  call.log(args, std::to_string(result));
  return result;
}

// A fixed text field of DISPLAY_DEVICEA as the system fills it: a text
// shorter than the field is terminated; one of the field's width or longer
// fills it whole, without a terminator.
void fillTextField(char* field, size_t size, const std::string& text) {
  size_t n = text.size() < size ? text.size() : size;
  memcpy(field, text.data(), n);
  if (n < size) field[n] = 0;
}

}  // namespace

extern "C" {

BOOL WINAPI EMU_NAME(EnumDisplaySettingsA)(LPCSTR deviceName, DWORD modeNum, LPDEVMODEA devMode) {
  EmulatedCall call("EnumDisplaySettingsA");
  Machine::Impl& m = call.machine;
  std::string args = call.recording() ? std::string(quoted(deviceName) + "," +
                     (modeNum == ENUM_CURRENT_SETTINGS    ? std::string("ENUM_CURRENT_SETTINGS")
                      : modeNum == ENUM_REGISTRY_SETTINGS ? std::string("ENUM_REGISTRY_SETTINGS")
                                                          : std::to_string(modeNum))) : std::string();
  DisplayDevice* device = deviceName ? m.displayByName(deviceName) : m.primary();
  std::optional<DisplayMode> mode;
  if (!call.fails() && device && devMode) {
    if (modeNum == ENUM_CURRENT_SETTINGS)
      mode = device->current;
    else if (modeNum == ENUM_REGISTRY_SETTINGS)
      mode = device->registryMode;
    else if (modeNum < device->modes.size())
      mode = device->modes[modeNum];
  }
  if (mode) {
    devMode->dmFields =
        DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFLAGS | DM_DISPLAYFREQUENCY;
    devMode->dmBitsPerPel = mode->bitsPerPixel;
    devMode->dmPelsWidth = mode->width;
    devMode->dmPelsHeight = mode->height;
    devMode->dmDisplayFlags = 0;
    devMode->dmDisplayFrequency = mode->refresh;
  }
  if (call.recording()) call.log(args, mode ? "1 " + modeText(*mode) : "0");
  return mode ? TRUE : FALSE;
}

LONG WINAPI EMU_NAME(ChangeDisplaySettingsA)(LPDEVMODEA devMode, DWORD flags) {
  return changeDisplaySettings("ChangeDisplaySettingsA", false, nullptr, devMode, flags, nullptr, nullptr);
}

LONG WINAPI EMU_NAME(ChangeDisplaySettingsExA)(LPCSTR deviceName, LPDEVMODEA devMode, HWND window,
                                     DWORD flags, LPVOID param) {
  return changeDisplaySettings("ChangeDisplaySettingsExA", true, deviceName, devMode, flags, window, param);
}

// Lists the devices for a null device name only. The structure is written up
// to its cb: the 168-byte form gets name, string and flags; the 424-byte form
// also DeviceID and DeviceKey. A cb below 168 is refused. A text as long as
// its field fills it unterminated.
BOOL WINAPI EMU_NAME(EnumDisplayDevicesA)(LPCSTR device, DWORD devNum, PDISPLAY_DEVICEA displayDevice,
                                DWORD flags) {
  (void)flags;
  EmulatedCall call("EnumDisplayDevicesA");
  Machine::Impl& m = call.machine;
  std::string args = call.recording() ? std::string(quoted(device) + "," + std::to_string(devNum) + "," +
                     (displayDevice ? std::to_string(displayDevice->cb) : std::string("null"))) : std::string();
  const size_t shortForm = offsetof(DISPLAY_DEVICEA, DeviceID);
  BOOL ok = FALSE;
  if (!call.fails() && !device && displayDevice && displayDevice->cb >= shortForm &&
      devNum < m.displays.size()) {
    const DisplayDevice& d = m.displays[devNum];
    fillTextField(displayDevice->DeviceName, sizeof displayDevice->DeviceName, d.name);
    fillTextField(displayDevice->DeviceString, sizeof displayDevice->DeviceString, d.deviceString);
    displayDevice->StateFlags = d.stateFlags;
    if (displayDevice->cb >= sizeof(DISPLAY_DEVICEA)) {
      fillTextField(displayDevice->DeviceID, sizeof displayDevice->DeviceID, d.deviceId);
      fillTextField(displayDevice->DeviceKey, sizeof displayDevice->DeviceKey, d.deviceKey);
    }
    ok = TRUE;
  }
  if (call.recording()) call.log(args, std::to_string(ok));
  return ok;
}

}  // extern "C"
