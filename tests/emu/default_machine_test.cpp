// The ready-made default machine: what the end-to-end tests and the client
// start from.
#include <string.h>

#include <gtest/gtest.h>

#include "emu/reference_driver.h"
#include "emu/machine.h"

namespace {

using emu::DefaultMachine;
using emu::machine;

// Sends an "own0" identification packet with the given escape number.
uint32_t identify(const char* device, int escape) {
  // A null device opens the context through the driver name "Display", which reaches the primary
  // display. Any other value goes in as the device name with a null driver, so each display can be
  // asked on its own.
  HDC dc = device ? CreateDCA(nullptr, device, nullptr, nullptr) : CreateDCA("Display", nullptr, nullptr, nullptr);
  uint8_t packet[20] = {1, 0, 0, 0, 0, 0, 0, 0, 'o', 'w', 'n', '0'};
  ExtEscape(dc, escape, 20, reinterpret_cast<LPCSTR>(packet), 20, reinterpret_cast<LPSTR>(packet));
  DeleteDC(dc);
  // The status is the little-endian dword at offset 4. The packet is sent with zeros there, so 0
  // means that nobody answered, while the bytes 0x00, 0x80 give 0x8000.
  return packet[4] | packet[5] << 8;
}

// Each display is asked with both escape numbers: the primary answers 8889 only and the secondary
// 8888 only. The two expected zeros show that a driver ignores the other one's number.
TEST(EmuDefaultMachineTest, TwoDisplaysWithOneDriverOfEachKind) {
  emu::defaultMachine().install();
  EXPECT_EQ(identify(nullptr, 8889), emu::ReferenceDriver::kStatusOk);
  EXPECT_EQ(identify(DefaultMachine::kPrimaryName, 8888), 0u);
  EXPECT_EQ(identify(DefaultMachine::kSecondaryName, 8888), emu::ReferenceDriver::kStatusOk);
  EXPECT_EQ(identify(DefaultMachine::kSecondaryName, 8889), 0u);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  EXPECT_GT(GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CXSCREEN));

  const emu::Registry& reg = machine().registry();
  EXPECT_EQ(reg.subkeys(HKEY_DYN_DATA, emu::kConfigManagerEnum).size(), 2u);
  EXPECT_TRUE(reg.keyExists(HKEY_LOCAL_MACHINE, emu::driverDefaultKey(DefaultMachine::kSecondaryNode)));
  EXPECT_EQ(reg.text(HKEY_LOCAL_MACHINE, emu::driverModeKey(DefaultMachine::kPrimaryNode, 16, 1024, 768), ""),
            "60,75,85");
  EXPECT_EQ(reg.text(HKEY_LOCAL_MACHINE, emu::kDisplaySettingsKey, "Resolution"), "1024,768");

  // The driver files the "ver0" reply names are in the system directory.
  auto driver = std::static_pointer_cast<emu::ReferenceDriver>(machine().primaryDisplay()->driver);
  EXPECT_EQ(driver->facts.registryNode, DefaultMachine::kPrimaryNode);
  std::string path = machine().systemDirectory() + "\\" + driver->facts.file1;
  EXPECT_GT(GetFileVersionInfoSizeA(path.c_str(), nullptr), 0u);
  // identify deletes each context it creates, so a count above 0 means that a call in this test
  // left a handle open.
  EXPECT_EQ(machine().openHandles().total(), 0);
}

}  // namespace
