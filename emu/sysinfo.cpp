// System information and module look-ups: GetSystemMetrics, GetVersionExA,
// GetModuleHandleA, GetProcAddress (USER32's looked-up functions) and
// GetModuleFileNameA.
#include <string.h>

#include "emu/served_functions.h"
#include "machine_impl.h"

using namespace emu;

namespace emu {

// Answers version, metric and module queries from the emulated machine's settings instead of the
// host system. Each served function opens an EmulatedCall, works out its answer from Machine::Impl
// unless the call is set to fail, and logs arguments and result when recording. Module handles are
// plain numbers that the functions compare: GetModuleHandleA hands them out, while GetProcAddress
// and GetModuleFileNameA single out the USER32 one.
WindowsVersion WindowsVersion::windows95() { return {4, 0, 0x040003B6, VER_PLATFORM_WIN32_WINDOWS, ""}; }
WindowsVersion WindowsVersion::windows95Osr2() {
  return {4, 0, 0x04000457, VER_PLATFORM_WIN32_WINDOWS, " B"};
}
// Windows 9x repeats the major and minor version in the high word of the build number: 0x040A07CE
// is 4, 10 and build 1998.
WindowsVersion WindowsVersion::windows98() { return {4, 10, 0x040A07CE, VER_PLATFORM_WIN32_WINDOWS, ""}; }
WindowsVersion WindowsVersion::windows98Se() {
  return {4, 10, 0x040A08AE, VER_PLATFORM_WIN32_WINDOWS, " A"};
}

const std::vector<std::string>& user32FunctionNames() {
  static const std::vector<std::string> names = {
      "ChangeDisplaySettingsExA", "EnumDisplayDevicesA", "GetSystemMetrics", "MonitorFromWindow",
      "MonitorFromRect",          "MonitorFromPoint",    "EnumDisplayMonitors", "GetMonitorInfoA"};
  return names;
}

const std::vector<std::string>& multiMonitorFunctionNames() {
  // The names above without ChangeDisplaySettingsExA and GetSystemMetrics.
  static const std::vector<std::string> names = {"MonitorFromWindow", "MonitorFromRect",
                                                 "MonitorFromPoint",  "EnumDisplayMonitors",
                                                 "GetMonitorInfoA",   "EnumDisplayDevicesA"};
  return names;
}

}  // namespace emu

namespace {

const uintptr_t kExecutableModule = 0x00400000u;
const uintptr_t kLibraryModule = 0x10000000u;
const uintptr_t kKernel32Module = 0xBFF70000u;

// The rectangle around the attached displays, with right and bottom exclusive. With no display
// attached it stays all zero and sameFormat stays true.
struct VirtualScreen {
  LONG left = 0, top = 0, right = 0, bottom = 0;
  int monitors = 0;
  bool sameFormat = true;
};

// Example: 1024x768 at 0,0 and 800x600 at -800,0 give left -800, right 1024 and bottom 768, hence
// a width of 1824 and two monitors.
VirtualScreen virtualScreen(const Machine::Impl& m) {
  VirtualScreen screen;
  uint32_t depth = 0;
  for (const auto& device : m.displays) {
    if (!device.attached()) continue;
    LONG right = device.left + static_cast<LONG>(device.current.width);
    LONG bottom = device.top + static_cast<LONG>(device.current.height);
    // The first attached display sets the bounds outright. Growing them from zero would stretch a
    // lone display at left 100 back to 0.
    if (screen.monitors == 0) {
      screen.left = device.left, screen.top = device.top, screen.right = right, screen.bottom = bottom;
      depth = device.current.bitsPerPixel;
    } else {
      if (device.left < screen.left) screen.left = device.left;
      if (device.top < screen.top) screen.top = device.top;
      if (right > screen.right) screen.right = right;
      if (bottom > screen.bottom) screen.bottom = bottom;
      // Each depth is compared with the first attached display's, so one mismatch is enough to
      // clear the flag for good.
      if (device.current.bitsPerPixel != depth) screen.sameFormat = false;
    }
    ++screen.monitors;
  }
  return screen;
}

int systemMetric(Machine::Impl& m, int index) {
  // An override wins over everything below, even when the virtual screen metrics are turned off.
  auto forced = m.metricOverrides.find(index);
  if (forced != m.metricOverrides.end()) return forced->second;
  const DisplayDevice* primary = m.primary();
  // The range test works because the six virtual screen indices are consecutive.
  bool virtualIndex = index >= SM_XVIRTUALSCREEN && index <= SM_SAMEDISPLAYFORMAT;
  // With these metrics off, even SM_CMONITORS answers 0, the same as an index the switch does not
  // know.
  if (virtualIndex && !m.virtualScreenMetrics) return 0;
  VirtualScreen screen = virtualIndex ? virtualScreen(m) : VirtualScreen{};
  switch (index) {
    case SM_CXSCREEN: return primary ? static_cast<int>(primary->current.width) : 0;
    case SM_CYSCREEN: return primary ? static_cast<int>(primary->current.height) : 0;
    case SM_CLEANBOOT: return static_cast<int>(m.bootMode);
    case SM_XVIRTUALSCREEN: return screen.left;
    case SM_YVIRTUALSCREEN: return screen.top;
    case SM_CXVIRTUALSCREEN: return screen.right - screen.left;
    case SM_CYVIRTUALSCREEN: return screen.bottom - screen.top;
    case SM_CMONITORS: return screen.monitors;
    case SM_SAMEDISPLAYFORMAT: return screen.sameFormat ? 1 : 0;
  }
  return 0;
}

// Accepts the bare name or the name with .dll, in any letter case; a name with a directory in
// front does not match.
bool isModuleName(const std::string& name, const std::string& base) {
  return equalsNoCase(name, base) || equalsNoCase(name, base + ".dll");
}

// Drops the directory and the last extension only: C:\DIR\A.B.DLL becomes A.B.
std::string baseName(const std::string& path) {
  size_t slash = path.find_last_of("\\/:");
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = base.rfind('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}

// What GetProcAddress hands out for a USER32 function the machine has.
FARPROC user32Function(std::string_view name) {
  const ServedFunction* function = servedFunction("USER32", name);
  return function ? reinterpret_cast<FARPROC>(function->address) : nullptr;
}

std::string moduleText(HMODULE module) {
  uintptr_t value = reinterpret_cast<uintptr_t>(module);
  if (value == reinterpret_cast<uintptr_t>(machine().user32Module())) return "USER32";
  return hexNumber(value);
}

}  // namespace

extern "C" {

INT WINAPI EMU_NAME(GetSystemMetrics)(INT index) {
  EmulatedCall call("GetSystemMetrics");
  Machine::Impl& m = call.machine;
  int value = call.fails() ? call.codeOr(0) : systemMetric(m, index);
  if (call.recording()) call.log(std::to_string(index), std::to_string(value));
  return value;
}

BOOL WINAPI EMU_NAME(GetVersionExA)(LPOSVERSIONINFOA info) {
  EmulatedCall call("GetVersionExA");
  Machine::Impl& m = call.machine;
  std::string args = call.recording() ? std::string(info ? std::to_string(info->dwOSVersionInfoSize) : "null") : std::string();
  BOOL ok = FALSE;
  // The caller must fill in the size beforehand. A larger structure is accepted but gets only
  // these basic fields; a smaller one fails and is left untouched.
  if (!call.fails() && !m.getVersionFails && info && info->dwOSVersionInfoSize >= sizeof(OSVERSIONINFOA)) {
    info->dwMajorVersion = m.version.major;
    info->dwMinorVersion = m.version.minor;
    info->dwBuildNumber = m.version.build;
    info->dwPlatformId = m.version.platform;
    copyText(info->szCSDVersion, sizeof info->szCSDVersion, m.version.csdVersion);
    ok = TRUE;
  }
  if (call.recording()) call.log(args, std::to_string(ok));
  return ok;
}

HMODULE WINAPI EMU_NAME(GetModuleHandleA)(LPCSTR name) {
  EmulatedCall call("GetModuleHandleA");
  Machine::Impl& m = call.machine;
  uintptr_t module = 0;
  if (!call.fails()) {
    // A null name asks for the program itself, not for a library.
    if (!name) {
      module = kExecutableModule;
    } else {
      // At most MAX_PATH characters of the name are considered.
      std::string text(name, boundedLength(name, MAX_PATH));
      // USER32 is settled here even when it is not loaded: the answer is then null and the later
      // names are not tried.
      if (isModuleName(text, "USER32"))
        module = m.user32Loaded ? reinterpret_cast<uintptr_t>(machine().user32Module()) : 0;
      else if (isModuleName(text, "KERNEL32"))
        module = kKernel32Module;
      else if (isModuleName(text, baseName(m.moduleFileName)))
        module = kLibraryModule;
    }
  }
  if (call.recording()) call.log(quoted(name), module ? hexNumber(module) : "null");
  return reinterpret_cast<HMODULE>(module);
}

FARPROC WINAPI EMU_NAME(GetProcAddress)(HMODULE module, LPCSTR name) {
  EmulatedCall call("GetProcAddress");
  Machine::Impl& m = call.machine;
  // A value below 0x10000 is an ordinal and not a pointer, so it must not be read as text. A null
  // name falls in this range too, which is why the lookup below needs no null test of its own.
  bool ordinal = reinterpret_cast<uintptr_t>(name) < 0x10000u;
  std::string args = call.recording() ? std::string(moduleText(module) + "," + (ordinal ? hexNumber(reinterpret_cast<uintptr_t>(name)) : quoted(name))) : std::string();
  FARPROC function = nullptr;
  // Only USER32 yields functions; any other module handle gets null.
  if (!call.fails() && !ordinal && m.user32Loaded &&
      reinterpret_cast<uintptr_t>(module) == reinterpret_cast<uintptr_t>(machine().user32Module())) {
    std::string_view text(name, boundedLength(name, 256));
    // Two conditions apply: the machine must offer the function and the served table must hold an
    // entry for it. Failing either gives null.
    if (machine().hasUser32Function(text)) function = user32Function(text);
  }
  if (call.recording()) call.log(args, function ? "found" : "null");
  return function;
}

DWORD WINAPI EMU_NAME(GetModuleFileNameA)(HMODULE module, LPSTR name, DWORD size) {
  EmulatedCall call("GetModuleFileNameA");
  Machine::Impl& m = call.machine;
  // Every handle other than USER32's, null included, gets the configured module file name.
  std::string path = reinterpret_cast<uintptr_t>(module) == reinterpret_cast<uintptr_t>(machine().user32Module())
                         ? m.systemDirectory + "\\USER32.DLL"
                         : m.moduleFileName;
  DWORD copied = 0;
  if (!call.fails() && name && size > 0) {
    copyText(name, size, path);
    // Counted in the buffer after the copy, so a path cut to fit reports the length that arrived,
    // not the full one. A null buffer or zero size leaves 0.
    copied = static_cast<DWORD>(boundedLength(name, size));
  }
  if (call.recording()) call.log(moduleText(module) + "," + std::to_string(size), std::to_string(copied));
  return copied;
}

}  // extern "C"
