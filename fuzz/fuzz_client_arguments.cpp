// Client arguments chosen by the fuzzer: device names (any bytes, any
// length up to past the 254-character limit, or null), information numbers,
// modes, viewport sizes and origins, refresh rates, geometry pairs, gamma
// ramps, and null output pointers, in any order of calls on the default
// machine. Output arrays are exactly their declared sizes, input ramps
// exactly 256 bytes each.
//
// Input: a machine byte (low 2 bits: Windows 98, 95 or fail-safe boot; bit 2:
// a mode list longer than KVHAL_MAX_MODES; bits 3-7: that many extra
// displays, each with a name, a device string and state flags from the
// input), then calls until the input runs out (at most 64);
// each starts with a byte whose low 5 bits choose the method (in the
// contract table's order) and whose bit 7 asks for null outputs, followed by
// that method's arguments.
#include <string.h>

#include <string_view>

#include "fuzz_support.h"

namespace {

const support::MachineKind kMachines[] = {support::MachineKind::Windows98, support::MachineKind::Windows95,
                                              support::MachineKind::FailSafe};

std::string deviceName(fuzz::Input& in, bool* isNull) {
  static const char* const known[] = {emu::DefaultMachine::kPrimaryName, emu::DefaultMachine::kSecondaryName,
                                      "Display", "display", "\\\\.\\Display3", ""};
  size_t pick = in.u8();
  *isNull = pick == 0;
  if (pick >= 1 && pick <= 6) return known[pick - 1];
  std::vector<uint8_t> bytes = in.bytes(in.u16() % 320);
  return std::string(bytes.begin(), bytes.end());
}

// Mostly plausible numbers, sometimes any 32 bits.
DWORD dimension(fuzz::Input& in) {
  static const DWORD plausible[] = {0, 640, 480, 800, 600, 1024, 768, 1280, 8, 16, 32, 65535, 65536};
  uint8_t pick = in.u8();
  return pick < 2 * 13 ? plausible[pick % 13] : in.u32();
}

// More of what the system lists than the capacities hold: up to 31 extra
// displays (names and device strings from the input, no driver) and a
// primary display with more modes than KVHAL_MAX_MODES.
void addSystemLists(emu::Machine& m, uint8_t shape, fuzz::Input& in) {
  if (shape & 4) {
    emu::DisplayDevice* primary = m.display(emu::DefaultMachine::kPrimaryName);
    for (uint32_t i = 0; primary && i < KVHAL_MAX_MODES + 100; ++i)
      primary->modes.push_back(emu::DisplayMode{640 + i, 480, 16, 60});
  }
  for (int extra = shape >> 3; extra > 0; --extra) {
    emu::DisplayDevice device;
    device.name = in.text();
    device.deviceString = in.text();
    device.stateFlags = in.u8();
    m.addDisplay(std::move(device));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input(data, size);
  uint8_t shape = input.u8();
  support::MachineKind kind = kMachines[(shape & 3) % 3];
  addSystemLists(fuzz::freshMachine(kind), shape, input);
  DisplayHal* hal = fuzz::beginSession();
  const std::vector<support::Method>& table = support::methods();

  for (int calls = 0; !input.empty() && calls < 64; ++calls) {
    uint8_t control = input.u8();
    const support::Method& m = table[(control & 31) % table.size()];
    support::Arguments a;
    a.nullOutputs = (control & 0x80) != 0;
    std::string name;
    BYTE ramp[3][KVHAL_GAMMA_ENTRIES];
    std::string_view method = m.name;
    if (method == "Open") {
      bool isNull = false;
      name = deviceName(input, &isNull);
      a.openName = isNull ? nullptr : name.c_str();
    } else if (method == "GetInfo") {
      a.infoNumber = (LONG)input.u32();
    } else if (method == "SetMode" || method == "SetViewportSize") {
      a.width = dimension(input), a.height = dimension(input), a.bitsPerPixel = dimension(input);
    } else if (method == "SetRefreshRate") {
      a.rate = (LONG)input.u32();
    } else if (method == "Reserved" || method == "SetViewportOrigin" || method == "SetMonitorAdjustA" ||
               method == "SetMonitorAdjustB") {
      a.first = (LONG)input.u32(), a.second = (LONG)input.u32(), a.rate = (LONG)input.u32();
    } else if (method == "SetGammaRamp") {
      std::vector<uint8_t> bytes = input.bytes(sizeof ramp);
      memset(ramp, 0, sizeof ramp);
      if (!bytes.empty()) memcpy(ramp, bytes.data(), bytes.size());
      for (int c = 0; c < 3; ++c) a.gamma[c] = ramp[c];
    }
    fuzz::call(hal, m, a);
  }
  fuzz::endSession(hal);
  return 0;
}
