// The default machine's display table and the reference drivers behind it.
#include "emu/default_machine.h"

namespace emu {

const std::vector<DefaultDisplay>& defaultDisplays() {
  static const std::vector<DefaultDisplay> displays = {
      {DefaultMachine::kPrimaryName, "Reference Display Adapter", true, 0, {1024, 768, 16, 75},
       ReferenceDriver::kEscape8889, DefaultMachine::kPrimaryNode, "REFDRV.DRV", "REFDRV.VXD", "4.10.01.2222"},
      {DefaultMachine::kSecondaryName, "Reference Display Adapter (Secondary)", false, 1024, {800, 600, 16, 60},
       ReferenceDriver::kEscape8888, DefaultMachine::kSecondaryNode, "REFDRV2.DRV", "REFDRV2.VXD",
       "4.10.01.1998"},
  };
  return displays;
}

std::shared_ptr<ReferenceDriver> makeDefaultDriver(const DefaultDisplay& display,
                                                   const std::vector<DisplayMode>& modes) {
  auto driver = std::make_shared<ReferenceDriver>();
  driver->escapeNumber = display.escapeNumber;
  driver->facts.description = display.deviceString;
  driver->facts.registryNode = display.node;
  driver->facts.file1 = display.file1;
  driver->facts.file2 = display.file2;
  for (const auto& mode : modes)
    driver->modeTable.records.push_back(ReferenceDriver::ModeRecord{
        mode.width, mode.height, static_cast<uint8_t>(mode.bitsPerPixel), static_cast<uint8_t>(mode.refresh)});
  return driver;
}

}  // namespace emu
