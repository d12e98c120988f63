// A machine for the settings tests: Windows 98 with one primary display
// "\\.\Display1" showing 800x600x16 at 60 Hz, a reference driver behind it,
// and the driver's class node "Display\0000" with its "Default" key. The
// object is made with `new DisplayHal` and given the fields Open would set
// (escape number, DeviceName, DriverNode), so the tests need no Open.
#pragma once

#include <stdint.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/text.h"
#include "com/display_hal.h"
#include "emu/machine.h"
#include "emu/reference_driver.h"

namespace settings_test {

using Bytes = std::vector<uint8_t>;
using emu::ReferenceDriver;

constexpr const char* kDevice = "\\\\.\\Display1";
constexpr const char* kNode = "Display\\0000";

inline Bytes textBlock(const std::string& text, size_t size) {
  Bytes block(size, 0);
  std::copy(text.begin(), text.end(), block.begin());
  return block;
}

inline uint32_t readU32(const Bytes& bytes, size_t offset) {
  return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
         uint32_t(bytes[offset + 3]) << 24;
}

// Four bytes little-endian, for expected packets.
inline void putU32(Bytes& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = uint8_t(value >> (8 * i));
}

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { build(emu::MachineBuilder()); }

  void TearDown() override {
    if (hal) hal->Release();
    EXPECT_EQ(0, emu::machine().openHandles().total()) << emu::machine().describeOpenHandles();
  }

  // Installs `builder` with the display and driver, and makes the object.
  void build(emu::MachineBuilder builder) {
    if (hal) hal->Release();
    driver = std::make_shared<ReferenceDriver>();
    driver->facts.registryNode = kNode;
    emu::DisplayDevice display;
    display.name = kDevice;
    display.modes = emu::standardModes();
    display.current = {800, 600, 16, 60};
    display.driver = driver;
    builder.display(display).install();
    emu::addDisplayClassNode(registry(), kNode, std::string("Reference Display Adapter"));
    hal = new DisplayHal;
    useKind(ESC_KIND_8889);
    copyText(hal->DeviceName, DEVICE_NAME_SIZE, kDevice);
    copyText(hal->DriverNode, DRIVER_NODE_SIZE, kNode);
    emu::machine().clearTrace();
  }

  // The escape number Open would have chosen, answered by the driver.
  void useKind(int kind) {
    int number = kind == ESC_KIND_8888 ? 8888 : kind == ESC_KIND_8889 ? 8889 : 0;
    hal->escapeNumber = DWORD(number);
    driver->escapeNumber = number == 0 ? 8889 : number;
  }

  // The desktop mode (the driver is told; its viewport follows the mode).
  void setMode(uint32_t width, uint32_t height, uint32_t depth, uint32_t refresh) {
    emu::machine().setCurrentMode(kDevice, {width, height, depth, refresh});
    emu::machine().clearTrace();
  }

  emu::Registry& registry() { return emu::machine().registry(); }

  std::optional<emu::RegistryValue> value(const std::string& path, const std::string& name) {
    return registry().value(HKEY_LOCAL_MACHINE, path, name);
  }

  // The input bytes of every escape with this command, in order.
  std::vector<Bytes> sent(uint32_t command) const {
    std::vector<Bytes> packets;
    for (const emu::EscapeCall& call : emu::machine().escapes())
      if (call.in.size() >= 4 && readU32(call.in, 0) == command) packets.push_back(call.in);
    return packets;
  }

  std::shared_ptr<ReferenceDriver> driver;
  DisplayHal* hal = nullptr;
};

}  // namespace settings_test
