// The standard mode list and the mode-resolution rule of a mode change.
#include "emu/display_modes.h"

namespace emu {

std::vector<DisplayMode> standardModes() {
  std::vector<DisplayMode> modes;
  const uint32_t sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
  for (uint32_t depth : {8u, 16u, 32u})
    for (const auto& size : sizes)
      for (uint32_t refresh : {60u, 75u, 85u}) modes.push_back({size[0], size[1], depth, refresh});
  return modes;
}

namespace {

bool sameSizeAndDepth(const DisplayMode& a, const DisplayMode& b) {
  return a.width == b.width && a.height == b.height && a.bitsPerPixel == b.bitsPerPixel;
}

}  // namespace

std::optional<DisplayMode> resolveMode(const std::vector<DisplayMode>& modes, const DisplayMode& current,
                                       const ModeRequest& request, std::optional<uint32_t> storedChoice) {
  DisplayMode wanted = current;
  if (request.width) wanted.width = *request.width;
  if (request.height) wanted.height = *request.height;
  if (request.bitsPerPixel) wanted.bitsPerPixel = *request.bitsPerPixel;
  const std::optional<uint32_t>& frequency = request.frequency;
  if (frequency && *frequency != 0 && *frequency != 0xFFFFFFFFu) {
    for (const auto& mode : modes)
      if (sameSizeAndDepth(mode, wanted) && mode.refresh == *frequency) return mode;
    return std::nullopt;
  }
  std::optional<DisplayMode> lowest;
  for (const auto& mode : modes) {
    if (!sameSizeAndDepth(mode, wanted)) continue;
    if (!frequency && storedChoice && mode.refresh == *storedChoice) return mode;
    if (!lowest || mode.refresh < lowest->refresh) lowest = mode;
  }
  return lowest;
}

}  // namespace emu
