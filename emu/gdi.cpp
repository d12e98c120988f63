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

HDC WINAPI EMU_NAME(CreateDCA)(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* init) {
  (void)output, (void)init;
  EmulatedCall call("CreateDCA");
  Machine::Impl& m = call.machine;
  std::string args = call.recording() ? std::string(quoted(driver) + "," + quoted(device)) : std::string();
  DisplayDevice* target = call.fails() ? nullptr : deviceForCreateDc(m, driver, device);
  HDC dc = nullptr;
  if (target) {
    uintptr_t handle = m.newHandle();
    m.dcs[handle] = DcHandle{target->name};
    dc = reinterpret_cast<HDC>(handle);
  }
  if (call.recording()) call.log(args, target ? target->name : "null");
  return dc;
}

BOOL WINAPI EMU_NAME(DeleteDC)(HDC dc) {
  EmulatedCall call("DeleteDC");
  Machine::Impl& m = call.machine;
  auto it = m.dcs.find(reinterpret_cast<uintptr_t>(dc));
  std::string args = call.recording() ? std::string(it == m.dcs.end() ? hexNumber(reinterpret_cast<uintptr_t>(dc)) : it->second.device) : std::string();
  BOOL ok = FALSE;
  if (!call.fails() && it != m.dcs.end()) {
    m.dcs.erase(it);
    ok = TRUE;
  }
  if (call.recording()) call.log(args, std::to_string(ok));
  return ok;
}

INT WINAPI EMU_NAME(ExtEscape)(HDC dc, INT escape, INT inSize, LPCSTR in, INT outSize, LPSTR out) {
  EmulatedCall call("ExtEscape");
  Machine::Impl& m = call.machine;
  auto it = m.dcs.find(reinterpret_cast<uintptr_t>(dc));
  std::string args;
  if (call.recording())
    args = (it == m.dcs.end() ? hexNumber(reinterpret_cast<uintptr_t>(dc)) : it->second.device) + "," +
           std::to_string(escape) + "," + std::to_string(inSize) + "," + std::to_string(outSize);
  INT result = 0;
  if (it != m.dcs.end()) {
    EscapeCall record;
    if (m.recording) {
      record.device = it->second.device;
      record.escape = escape;
      record.inSize = inSize;
      record.outSize = outSize;
      record.in = copyBytes(in, inSize);
    }
    DisplayDevice* device = m.displayByName(it->second.device);
    // The driver may run library-visible code (and make or delete device
    // contexts): keep it alive across the call, and `it` is not used after it.
    std::shared_ptr<DisplayDriver> driver = device ? device->driver : nullptr;
    if (call.fails())
      result = call.codeOr(-1);
    else if (driver)
      result = driver->escape(escape, inSize, in, outSize, out);
    if (m.recording) {
      record.out = copyBytes(out, outSize);
      record.result = result;
      m.escapes.push_back(std::move(record));
    }
  } else if (call.fails()) {
    result = call.codeOr(-1);
  }
  if (call.recording()) call.log(args, std::to_string(result));
  return result;
}

INT WINAPI EMU_NAME(GetDeviceCaps)(HDC dc, INT index) {
  EmulatedCall call("GetDeviceCaps");
  Machine::Impl& m = call.machine;
  DisplayDevice* device = m.deviceOfDc(dc);
  std::string args = call.recording() ? std::string((device ? device->name : hexNumber(reinterpret_cast<uintptr_t>(dc))) + "," +
                     std::to_string(index)) : std::string();
  INT value = 0;
  if (call.fails()) {
    value = call.codeOr(0);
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
  if (call.recording()) call.log(args, std::to_string(value));
  return value;
}

}  // extern "C"
