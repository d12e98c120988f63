// The modes a display lists and the rule by which a mode change picks one of
// them. Free of Win32 declarations, like the drivers, so that Windows test
// programs share it.
#pragma once

#include <stdint.h>

#include <optional>
#include <vector>

#include "emu/display_driver.h"

namespace emu {

// A typical mode list: 640x480, 800x600, 1024x768, 1280x1024 at 8, 16 and 32
// bits per pixel, each at 60, 75 and 85 Hz; 36 modes, by depth, then size,
// then rate.
std::vector<DisplayMode> standardModes();

// What a mode change asks for: the DEVMODE fields it marks as given
// (DM_PELSWIDTH, DM_PELSHEIGHT, DM_BITSPERPEL, DM_DISPLAYFREQUENCY).
struct ModeRequest {
  std::optional<uint32_t> width;
  std::optional<uint32_t> height;
  std::optional<uint32_t> bitsPerPixel;
  std::optional<uint32_t> frequency;
};

// The listed mode that `request` asks for, applied over the mode in effect;
// nullopt when none is listed. A frequency given (other than 0 and
// 0xFFFFFFFF) must be listed for the new size and depth. Otherwise the rate
// is the system's choice, made as a display driver that keeps the user's
// choices makes it:
//   - no frequency given: `storedChoice`, the rate the driver keeps for the
//     new mode (see display_settings.cpp), when the new size and depth list it;
//   - else, and for 0 and 0xFFFFFFFF: the adapter's default, the lowest rate
//     the new size and depth list.
std::optional<DisplayMode> resolveMode(const std::vector<DisplayMode>& modes, const DisplayMode& current,
                                       const ModeRequest& request, std::optional<uint32_t> storedChoice);

}  // namespace emu
