// USER32's display functions over the emulated devices: EnumDisplaySettingsA,
// ChangeDisplaySettingsA/ExA (recorded, then forced or applied) and
// EnumDisplayDevicesA.
#include <string.h>

#include "machine_impl.h"

using namespace emu;

namespace emu {

std::vector<DisplayMode> standardModes() {
  std::vector<DisplayMode> modes;
  const uint32_t sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
  for (uint32_t depth : {8u, 16u, 32u})
    for (const auto& size : sizes)
      for (uint32_t refresh : {60u, 75u, 85u}) modes.push_back({size[0], size[1], depth, refresh});
  return modes;
}

}  // namespace emu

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

bool sameSizeAndDepth(const DisplayMode& a, const DisplayMode& b) {
  return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel;
}

// The listed mode that the DEVMODE asks for, applied over the current mode.
// A frequency that is not given, or given as 0 or 0xFFFFFFFF, is the system's
// choice: with no frequency the current refresh is kept when the new mode
// lists it; otherwise (and for 0 and 0xFFFFFFFF) the lowest listed refresh.
std::optional<DisplayMode> resolveMode(const DisplayDevice& device, const DEVMODEA& request) {
  DisplayMode wanted = device.current;
  DWORD fields = request.dmFields;
  if (fields & DM_PELSWIDTH) wanted.width = request.dmPelsWidth;
  if (fields & DM_PELSHEIGHT) wanted.height = request.dmPelsHeight;
  if (fields & DM_BITSPERPEL) wanted.bitsPerPixel = request.dmBitsPerPel;
  bool frequencyGiven = (fields & DM_DISPLAYFREQUENCY) != 0;
  DWORD frequency = request.dmDisplayFrequency;
  if (frequencyGiven && frequency != 0 && frequency != 0xFFFFFFFFu) {
    wanted.refresh = frequency;
    for (const auto& mode : device.modes)
      if (sameSizeAndDepth(mode, wanted) && mode.refresh == wanted.refresh) return mode;
    return std::nullopt;
  }
  std::optional<DisplayMode> lowest;
  for (const auto& mode : device.modes) {
    if (!sameSizeAndDepth(mode, wanted)) continue;
    if (!frequencyGiven && mode.refresh == device.current.refresh) return mode;
    if (!lowest || mode.refresh < lowest->refresh) lowest = mode;
  }
  return lowest;
}

LONG applyModeChange(DisplayDevice& device, const DEVMODEA* request, DWORD flags) {
  DisplayMode next;
  if (!request) {
    next = device.registryMode;  // back to the settings in the registry
  } else {
    std::optional<DisplayMode> mode = resolveMode(device, *request);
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
  Machine::Impl& m = state();
  FaultHit hit = m.enter(function);
  std::string args = (named ? quoted(deviceName) + "," : std::string()) + devModeText(devMode) +
                     "," + hexNumber(flags);
  ModeChangeCall call;
  call.function = function;
  if (deviceName) call.device = std::string(deviceName, boundedLength(deviceName, 512));
  if (devMode) call.devMode = *devMode;
  call.flags = flags;
  call.window = window;
  call.param = param;

  LONG result;
  DisplayDevice* device = deviceName ? m.displayByName(deviceName) : m.primary();
  if (hit.fail)
    result = hit.codeOr(DISP_CHANGE_FAILED);
  else if (m.forcedModeChangeResult)
    result = *m.forcedModeChangeResult;
  else if (!device)
    result = DISP_CHANGE_BADPARAM;  // "Display", "" and unknown names, as Windows 98 answers
  else
    result = applyModeChange(*device, devMode, flags);
  call.result = result;
  m.modeChanges.push_back(call);
  m.log(function, args, std::to_string(result), hit.fail);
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

BOOL WINAPI EnumDisplaySettingsA(LPCSTR deviceName, DWORD modeNum, LPDEVMODEA devMode) {
  Machine::Impl& m = state();
  FaultHit hit = m.enter("EnumDisplaySettingsA");
  std::string args = quoted(deviceName) + "," +
                     (modeNum == ENUM_CURRENT_SETTINGS    ? std::string("ENUM_CURRENT_SETTINGS")
                      : modeNum == ENUM_REGISTRY_SETTINGS ? std::string("ENUM_REGISTRY_SETTINGS")
                                                          : std::to_string(modeNum));
  DisplayDevice* device = deviceName ? m.displayByName(deviceName) : m.primary();
  std::optional<DisplayMode> mode;
  if (!hit.fail && device && devMode) {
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
  m.log("EnumDisplaySettingsA", args, mode ? "1 " + modeText(*mode) : "0", hit.fail);
  return mode ? TRUE : FALSE;
}

LONG WINAPI ChangeDisplaySettingsA(LPDEVMODEA devMode, DWORD flags) {
  return changeDisplaySettings("ChangeDisplaySettingsA", false, nullptr, devMode, flags, nullptr, nullptr);
}

LONG WINAPI ChangeDisplaySettingsExA(LPCSTR deviceName, LPDEVMODEA devMode, HWND window,
                                     DWORD flags, LPVOID param) {
  return changeDisplaySettings("ChangeDisplaySettingsExA", true, deviceName, devMode, flags, window, param);
}

// Lists the devices for a null device name only. The structure is written up
// to its cb: the 168-byte form gets name, string and flags; the 424-byte form
// also DeviceID and DeviceKey. A cb below 168 is refused. A text as long as
// its field fills it unterminated.
BOOL WINAPI EnumDisplayDevicesA(LPCSTR device, DWORD devNum, PDISPLAY_DEVICEA displayDevice,
                                DWORD flags) {
  (void)flags;
  Machine::Impl& m = state();
  FaultHit hit = m.enter("EnumDisplayDevicesA");
  std::string args = quoted(device) + "," + std::to_string(devNum) + "," +
                     (displayDevice ? std::to_string(displayDevice->cb) : std::string("null"));
  const size_t shortForm = offsetof(DISPLAY_DEVICEA, DeviceID);
  BOOL ok = FALSE;
  if (!hit.fail && !device && displayDevice && displayDevice->cb >= shortForm &&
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
  m.log("EnumDisplayDevicesA", args, std::to_string(ok), hit.fail);
  return ok;
}

}  // extern "C"
