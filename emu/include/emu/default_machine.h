// The default machine's facts that Windows test programs share with it: the
// names of its displays and driver nodes, its display table, and the product
// key. Free of Win32 declarations, like the drivers.
#pragma once

#include <stdint.h>

#include <memory>
#include <vector>

#include "emu/display_modes.h"
#include "emu/reference_driver.h"

namespace emu {

// The key below HKEY_LOCAL_MACHINE under which KVHAL records the primary
// display's driver node and refresh rate (the fail-safe preset holds such a
// record). The library keeps its own copy; a test checks that they agree.
constexpr const char* kProductKey = "Software\\Orvanti\\Kelvara 2.0\\KVHal";

struct DefaultMachine {
  static constexpr const char* kPrimaryName = "\\\\.\\Display1";      // escape 8889 (kind 2)
  static constexpr const char* kSecondaryName = "\\\\.\\Display2";    // escape 8888 (kind 1)
  static constexpr const char* kPrimaryNode = "Display\\0000";
  static constexpr const char* kSecondaryNode = "Display\\0001";
};

// One display of the default machine and the reference driver behind it.
struct DefaultDisplay {
  const char* name;
  const char* deviceString;  // also the description the driver reports
  bool primary;
  int32_t left;              // position on the virtual screen
  DisplayMode current;       // also the rate stored under the driver's "Default" key
  int escapeNumber;          // the one the driver answers
  const char* node;          // the driver's registry node
  const char* file1;         // the driver's files in the system directory
  const char* file2;
  const char* fileVersion;   // their "FileVersion"
};

// In EnumDisplayDevicesA order: the primary 1024x768x16 at 75 Hz on 8889,
// the secondary 800x600x16 at 60 Hz on 8888 at x = 1024. Both list
// standardModes().
const std::vector<DefaultDisplay>& defaultDisplays();

// The display's driver: a ReferenceDriver on its escape number, whose facts
// name its node, description and files and whose mode table lists `modes`.
std::shared_ptr<ReferenceDriver> makeDefaultDriver(const DefaultDisplay& display,
                                                   const std::vector<DisplayMode>& modes);

}  // namespace emu
