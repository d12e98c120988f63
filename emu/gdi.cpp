// Device contexts on the emulated display devices: CreateDCA, DeleteDC,
// ExtEscape (handed to the device's driver) and GetDeviceCaps.
#include "machine_impl.h"

using namespace emu;

namespace {

// The device a CreateDCA call names, as Windows 98 resolves it: the driver
// name "Display" (any case) without a device name is the primary display; no
// driver name with a device's own name is that device; anything else (a
// device named "" or "Display", a driver name with a device name) is none.
DisplayDevice* deviceForCreateDc(Machine::Impl& m, LPCSTR driver, LPCSTR device) {
  if (driver && !device) return equalsNoCase(driver, "Display") ? m.primary() : nullptr;
  if (!driver && device) return m.displayByName(device);
  return nullptr;
}

std::vector<uint8_t> copyBytes(const void* data, int size) {
  if (!data || size <= 0) return {};
  return bytesOf(data, static_cast<size_t>(size));
}

}  // namespace

extern "C" {

HDC WINAPI CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* init) {
  (void)output, (void)init;
  Machine::Impl& m = state();
  FaultHit hit = m.enter("CreateDCA");
  std::string args = quoted(driver) + "," + quoted(device);
  DisplayDevice* target = hit.fail ? nullptr : deviceForCreateDc(m, driver, device);
  HDC dc = nullptr;
  if (target) {
    uintptr_t handle = m.newHandle();
    m.dcs[handle] = DcHandle{target->name};
    dc = reinterpret_cast<HDC>(handle);
  }
  m.log("CreateDCA", args, target ? target->name : "null", hit.fail);
  return dc;
}

BOOL WINAPI DeleteDC(HDC dc) {
  Machine::Impl& m = state();
  FaultHit hit = m.enter("DeleteDC");
  auto it = m.dcs.find(reinterpret_cast<uintptr_t>(dc));
  std::string args = it == m.dcs.end() ? hexNumber(reinterpret_cast<uintptr_t>(dc)) : it->second.device;
  BOOL ok = FALSE;
  if (!hit.fail && it != m.dcs.end()) {
    m.dcs.erase(it);
    ok = TRUE;
  }
  m.log("DeleteDC", args, std::to_string(ok), hit.fail);
  return ok;
}

INT WINAPI ExtEscape(HDC dc, INT escape, INT inSize, LPCSTR in, INT outSize, LPSTR out) {
  Machine::Impl& m = state();
  FaultHit hit = m.enter("ExtEscape");
  auto it = m.dcs.find(reinterpret_cast<uintptr_t>(dc));
  std::string name = it == m.dcs.end() ? hexNumber(reinterpret_cast<uintptr_t>(dc)) : it->second.device;
  std::string args = name + "," + std::to_string(escape) + "," + std::to_string(inSize) + "," +
                     std::to_string(outSize);
  INT result = 0;
  if (it != m.dcs.end()) {
    EscapeCall call;
    call.device = name;
    call.escape = escape;
    call.inSize = inSize;
    call.outSize = outSize;
    call.in = copyBytes(in, inSize);
    DisplayDevice* device = m.displayByName(name);
    // The driver may run library-visible code; keep it alive across the call.
    std::shared_ptr<DisplayDriver> driver = device ? device->driver : nullptr;
    if (hit.fail)
      result = hit.codeOr(-1);
    else if (driver)
      result = driver->escape(escape, inSize, in, outSize, out);
    call.out = copyBytes(out, outSize);
    call.result = result;
    state().escapes.push_back(std::move(call));
  } else if (hit.fail) {
    result = hit.codeOr(-1);
  }
  state().log("ExtEscape", args, std::to_string(result), hit.fail);
  return result;
}

INT WINAPI GetDeviceCaps(HDC dc, INT index) {
  Machine::Impl& m = state();
  FaultHit hit = m.enter("GetDeviceCaps");
  DisplayDevice* device = m.deviceOfDc(dc);
  std::string args = (device ? device->name : hexNumber(reinterpret_cast<uintptr_t>(dc))) + "," +
                     std::to_string(index);
  INT value = 0;
  if (hit.fail) {
    value = hit.codeOr(0);
  } else if (device) {
    const DisplayMode& mode = device->current;
    switch (index) {
      case HORZRES: value = static_cast<INT>(mode.width); break;
      case VERTRES: value = static_cast<INT>(mode.height); break;
      case BITSPIXEL: value = static_cast<INT>(mode.bitsPerPixel); break;
      case PLANES: value = 1; break;
      case VREFRESH: value = static_cast<INT>(mode.refresh); break;
      default: value = 0; break;
    }
  }
  m.log("GetDeviceCaps", args, std::to_string(value), hit.fail);
  return value;
}

}  // extern "C"
