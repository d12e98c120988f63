// A whole utility session against display drivers whose every reply the
// fuzzer chooses: EnumDevices, Open, every getter and setter, Close, Release.
//
// Input: one byte picks the machine (Windows 98, Windows 95, fail-safe boot)
// and one the name to open; then, for each escape in the order the library
// sends them, a control byte:
//   low 2 bits 0  the reference driver's own answer
//              1  no answer (buffer untouched)
//              2  the reference answer with up to 7 bytes changed
//                 (count in bits 2-4; each: 16-bit offset, value)
//              3  a status dword (0x8000 when bit 2 is set, else read from
//                 the input) and a block of payload bytes from offset 12
//                 (offset 8 for the capability map, command 2)
// A driver writes at most the declared output size, and for command 1 its
// 20-byte reply, as the protocol has it; nothing else bounds the bytes.
#include <string.h>

#include <memory>

#include "emu/reference_driver.h"
#include "fuzz_support.h"

namespace {

const uint32_t kStatusOk = 0x8000;

class FuzzedDriver : public emu::DisplayDriver {
 public:
  FuzzedDriver(std::shared_ptr<emu::DisplayDriver> reference, fuzz::Input& input)
      : reference_(std::move(reference)), input_(input) {}

  int escape(int number, int inSize, const void* in, int outSize, void* out) override {
    uint8_t control = input_.u8();
    if ((control & 3) == 0 || out == nullptr) return reference_->escape(number, inSize, in, outSize, out);
    if ((control & 3) == 1) return 0;
    uint8_t* reply = static_cast<uint8_t*>(out);
    uint32_t command = inSize >= 4 ? readCommand(static_cast<const uint8_t*>(in)) : 0;
    size_t room = outSize > 0 ? (size_t)outSize : 0;
    if (command == 1 && room < 20) room = 20;
    if (room < 8) return 0;
    if ((control & 3) == 2) {
      reference_->escape(number, inSize, in, outSize, out);
      for (int patches = (control >> 2) & 7; patches > 0; --patches) {
        size_t offset = input_.u16() % room;
        reply[offset] = input_.u8();
      }
      return 1;
    }
    uint32_t status = (control & 4) ? kStatusOk : input_.u32();
    for (int i = 0; i < 4; ++i) reply[4 + i] = (uint8_t)(status >> (8 * i));
    size_t start = command == 2 ? 8 : 12;
    std::vector<uint8_t> payload = input_.block(true);
    for (size_t i = 0; i < payload.size() && start + i < room; ++i) reply[start + i] = payload[i];
    return 1;
  }

  void modeChanged(const emu::DisplayMode& mode) override { reference_->modeChanged(mode); }

 private:
  static uint32_t readCommand(const uint8_t* p) {
    return p ? (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24 : 0;
  }

  std::shared_ptr<emu::DisplayDriver> reference_;
  fuzz::Input& input_;
};

const support::MachineKind kMachines[] = {support::MachineKind::Windows98, support::MachineKind::Windows95,
                                              support::MachineKind::FailSafe};
const char* const kNames[] = {emu::DefaultMachine::kPrimaryName, emu::DefaultMachine::kSecondaryName, "Display",
                              nullptr};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input(data, size);
  support::MachineKind kind = kMachines[input.choose(3)];
  const char* name = kNames[input.choose(4)];
  for (auto& display : fuzz::freshMachine(kind).displays())
    display.driver = std::make_shared<FuzzedDriver>(display.driver, input);
  DisplayHal* hal = fuzz::beginSession();

  fuzz::call(hal, "EnumDevices");
  support::Arguments arguments;
  arguments.openName = name;
  fuzz::call(hal, "Open", arguments);
  fuzz::everyMethod(hal, arguments);
  fuzz::endSession(hal);
  return 0;
}
