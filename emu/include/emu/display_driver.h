// The seam between an emulated display device and the display driver behind
// it. ExtEscape on a device context hands the call to the device's driver;
// a mode change on the device tells the driver the new mode.
//
// Kept free of the emulated machine so the same drivers also build for
// Windows (the Wine suite puts them behind the real KVHal.dll).
#pragma once

#include <stdint.h>

#include <memory>

namespace emu {

struct DisplayMode {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bitsPerPixel = 0;
  uint32_t refresh = 0;  // hertz
};

class DisplayDriver {
 public:
  virtual ~DisplayDriver() = default;
  // One ExtEscape call, with the arguments the caller gave: the input buffer
  // and its declared size, the output buffer and its declared size (the
  // library passes one buffer as both). Returns what ExtEscape returns: > 0
  // when the driver handled the escape, 0 when it does not know it.
  virtual int escape(int escapeNumber, int inSize, const void* in, int outSize, void* out) = 0;
  // The device's mode in effect changed (a mode change, or set up by a test).
  virtual void modeChanged(const DisplayMode& mode) { (void)mode; }
  // A driver in the same state that shares nothing with this one, for a
  // copy of the machine; null when this driver cannot be copied.
  virtual std::shared_ptr<DisplayDriver> clone() const { return nullptr; }
};

}  // namespace emu
