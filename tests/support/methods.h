// The method catalogue: the 26 methods of the seven interfaces (slot 3 on,
// in interface and slot order), each with its documented results, its
// outputs and their declared sizes, its call from a client's arguments and
// the judge of what its outputs must hold afterwards. The fault-injection
// sweep, the null-output test, the fuzzers and the system-call budget all
// call the methods through it.
//
// Outputs are heap blocks of exactly the declared size, every byte the
// sentinel before the call, so a write past a capacity is an
// AddressSanitizer report and a field the method forgot to set still reads
// as the sentinel.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "com/display_hal.h"
#include "emu/machine.h"
#include "kvhal.h"

namespace support {

const uint8_t kSentinelByte = 0xA5;
const DWORD kSentinelDword = 0xA5A5A5A5u;

// The client's inputs for one call; the outputs come from the catalogue.
struct Arguments {
  const char* openName = emu::DefaultMachine::kPrimaryName;
  LONG infoNumber = KVHAL_INFO_REGISTRY_NODE;
  DWORD width = 800, height = 600, bitsPerPixel = 16;
  LONG first = 3, second = -2;
  LONG rate = 75;
  const BYTE* gamma[3] = {nullptr, nullptr, nullptr};  // KVHAL_GAMMA_ENTRIES each; null: the catalogue's ramp
  bool nullOutputs = false;  // pass null for every output pointer
};

// One output argument and the bytes the method may write through it.
struct Output {
  const char* name;
  size_t size;
};

// The output blocks of one call, in argument order: each exactly its
// declared size and filled with the sentinel, or all null.
class Outputs {
 public:
  Outputs(const std::vector<Output>& declared, bool null);
  template <typename T>
  T* at(size_t index) const { return static_cast<T*>(pointers_[index]); }
  DWORD dword(size_t index) const { return *at<DWORD>(index); }

 private:
  static const size_t kMost = 4;  // outputs of one method at most
  std::unique_ptr<uint8_t[]> blocks_[kMost];
  void* pointers_[kMost] = {};
};

struct Method {
  const char* name;
  std::vector<HalResult> results;  // the documented set
  std::vector<Output> outputs;     // empty: the method has none
  HalResult (*call)(DisplayHal* hal, const Arguments& arguments, const Outputs& outputs);
  // What the outputs of a call that returned `result` break of the
  // contract; empty when they keep it. Null: nothing to judge.
  std::string (*judge)(const DisplayHal* hal, HalResult result, const Outputs& outputs);

  // Methods with outputs refuse null output pointers with HAL_FAIL.
  bool writesOutputs() const { return !outputs.empty(); }
};

// Every method, in interface and slot order.
const std::vector<Method>& methods();
// The method of that name; aborts on a name the interfaces do not have.
const Method& method(const std::string& name);

// One call's result and the outputs it left.
struct Called {
  HalResult result;
  Outputs outputs;
};

// Calls the method with outputs at their declared sizes (null ones when the
// arguments ask for them).
Called call(DisplayHal* hal, const Method& m, const Arguments& arguments = {});

// Calls the method and judges its result, its outputs and the object's
// state afterwards: empty when the call kept the contract, else what it broke.
std::string callAndJudge(DisplayHal* hal, const Method& m, const Arguments& arguments, HalResult* result = nullptr);

}  // namespace support
