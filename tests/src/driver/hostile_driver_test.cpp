// Driver replies that no sound driver sends, found by fuzz/fuzz_driver_replies
// (each row's input is in fuzz/corpus/fuzz_driver_replies/regression-*): the
// library must stay inside its bounds and leave nothing behind whatever a
// driver answers.
#include <stdlib.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "emu/reference_driver.h"
#include "support/handles.h"
#include "support/machines.h"

namespace {

using emu::ReferenceDriver;

// The largest block the library has a use for: the 1824-byte "ver0" packet
// and version data aside, nothing it allocates comes near 64 KiB.
const unsigned long kLargestSoundAllocation = 64 * 1024;

std::shared_ptr<ReferenceDriver> primaryDriver() {
  return std::static_pointer_cast<ReferenceDriver>(emu::machine().display(emu::DefaultMachine::kPrimaryName)->driver);
}

unsigned long largestGlobalAlloc() {
  unsigned long largest = 0;
  for (const auto& entry : emu::machine().trace()) {
    if (entry.function != "GlobalAlloc") continue;
    size_t comma = entry.arguments.find(',');
    unsigned long size = strtoul(entry.arguments.c_str() + comma + 1, nullptr, 10);
    if (size > largest) largest = size;
  }
  return largest;
}

class HostileDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    support::resetProcessState();
    support::machineBuilder(support::MachineKind::Windows98).install();
  }
};

// A command count far beyond the protocol's 26 commands sized the capability
// buffer from it: 0xFFFFFFFF asked for a 512 MiB block in the client's
// process and sent all of it through ExtEscape.
TEST_F(HostileDriver, CommandCountBeyondTheProtocolAllocatesNoHugeCapabilityMap) {
  const uint32_t counts[] = {0x00010000u, 0x00FFFFFFu};
  for (uint32_t count : counts) {
    SCOPED_TRACE("command count " + std::to_string(count));
    support::resetProcessState();
    support::machineBuilder(support::MachineKind::Windows98).install();
    primaryDriver()->commandCount = count;
    primaryDriver()->capabilityMap = std::vector<uint8_t>(4, 0xFF);
    DisplayHal* hal = support::createObject();
    ASSERT_NE(hal, nullptr);
    emu::machine().clearTrace();
    HalResult opened = hal->asDevice()->Open(emu::DefaultMachine::kPrimaryName);
    EXPECT_TRUE(opened == HAL_OK || opened == HAL_FAIL) << opened;
    EXPECT_LE(largestGlobalAlloc(), kLargestSoundAllocation);
    EXPECT_EQ(support::unexpectedHandles(1, support::heldMaps(hal)), "");
    hal->asDevices()->Release();
    EXPECT_EQ(support::unexpectedHandles(0, 0), "");
  }
}

}  // namespace
