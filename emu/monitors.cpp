// The multi-monitor functions, kept simple: one monitor per attached display
// device, placed at the device's position with the size of its current mode.
#include "machine_impl.h"

using namespace emu;

namespace {

const uintptr_t kMonitorBase = 0x4D000000u;

RECT deviceRect(const DisplayDevice& device) {
  return RECT{device.left, device.top, device.left + static_cast<LONG>(device.current.width),
              device.top + static_cast<LONG>(device.current.height)};
}

HMONITOR monitorOf(Machine::Impl& m, const DisplayDevice* device) {
  if (!device) return nullptr;
  return reinterpret_cast<HMONITOR>(kMonitorBase + static_cast<uintptr_t>(device - m.displays.data()));
}

DisplayDevice* deviceOfMonitor(Machine::Impl& m, HMONITOR monitor) {
  uintptr_t value = reinterpret_cast<uintptr_t>(monitor);
  if (value < kMonitorBase || value - kMonitorBase >= m.displays.size()) return nullptr;
  DisplayDevice& device = m.displays[value - kMonitorBase];
  return device.attached() ? &device : nullptr;
}

bool contains(const RECT& r, LONG x, LONG y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

HMONITOR monitorAt(Machine::Impl& m, LONG x, LONG y, DWORD flags) {
  for (auto& device : m.displays)
    if (device.attached() && contains(deviceRect(device), x, y)) return monitorOf(m, &device);
  return flags == 0 ? nullptr : monitorOf(m, m.primary());  // MONITOR_DEFAULTTONULL is 0
}

HMONITOR traced(EmulatedCall& call, std::string args, HMONITOR result) {
  if (call.recording()) call.log(std::move(args), hexNumber(reinterpret_cast<uintptr_t>(result)));
  return result;
}

}  // namespace

extern "C" {

HMONITOR WINAPI EMU_NAME(MonitorFromWindow)(HWND window, DWORD flags) {
  EmulatedCall call("MonitorFromWindow");
  Machine::Impl& m = call.machine;
  HMONITOR result = call.fails() ? nullptr : monitorOf(m, m.primary());
  return traced(call, hexNumber(reinterpret_cast<uintptr_t>(window)) + "," + std::to_string(flags), result);
}

HMONITOR WINAPI EMU_NAME(MonitorFromRect)(LPCRECT rect, DWORD flags) {
  EmulatedCall call("MonitorFromRect");
  Machine::Impl& m = call.machine;
  HMONITOR result = nullptr;
  if (!call.fails()) result = rect ? monitorAt(m, rect->left, rect->top, flags) : monitorOf(m, m.primary());
  return traced(call, std::to_string(flags), result);
}

HMONITOR WINAPI EMU_NAME(MonitorFromPoint)(POINT point, DWORD flags) {
  EmulatedCall call("MonitorFromPoint");
  Machine::Impl& m = call.machine;
  HMONITOR result = call.fails() ? nullptr : monitorAt(m, point.x, point.y, flags);
  return traced(call, std::to_string(point.x) + "," + std::to_string(point.y) + "," + std::to_string(flags),
                result);
}

BOOL WINAPI EMU_NAME(EnumDisplayMonitors)(HDC dc, LPCRECT clip, MONITORENUMPROC callback, LPARAM data) {
  (void)clip;
  EmulatedCall call("EnumDisplayMonitors");
  Machine::Impl& m = call.machine;
  if (call.recording()) call.log("", call.fails() ? "0" : "1");
  if (call.fails() || !callback) return call.fails() ? FALSE : TRUE;
  size_t count = m.displays.size();
  for (size_t i = 0; i < count && i < state().displays.size(); ++i) {
    DisplayDevice& device = state().displays[i];
    if (!device.attached()) continue;
    RECT rect = deviceRect(device);
    if (!callback(monitorOf(state(), &device), dc, &rect, data)) break;
  }
  return TRUE;
}

BOOL WINAPI EMU_NAME(GetMonitorInfoA)(HMONITOR monitor, LPMONITORINFO info) {
  EmulatedCall call("GetMonitorInfoA");
  Machine::Impl& m = call.machine;
  DisplayDevice* device = call.fails() ? nullptr : deviceOfMonitor(m, monitor);
  BOOL ok = FALSE;
  if (device && info && info->cbSize >= sizeof(MONITORINFO)) {
    info->rcMonitor = deviceRect(*device);
    info->rcWork = info->rcMonitor;
    info->dwFlags = device->primary() ? 1 : 0;  // MONITORINFOF_PRIMARY
    ok = TRUE;
  }
  if (call.recording()) call.log(hexNumber(reinterpret_cast<uintptr_t>(monitor)), std::to_string(ok));
  return ok;
}

}  // extern "C"
