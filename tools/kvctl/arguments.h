// The display commands' arguments: each parser checks one argument's text
// and either gives its value or throws a UsageError that says what it must be.
#pragma once

#include <string>
#include <vector>

#include "hal.h"

namespace kvctl {

constexpr long kMaxPixels = 65535;
constexpr long kMaxRefresh = 255;  // the driver's mode tables carry one byte
constexpr long kInt32Min = -2147483647L - 1;
constexpr long kInt32Max = 2147483647L;

// A decimal whole number (optional '-') within [minimum, maximum].
bool parseInteger(const std::string& text, long minimum, long maximum, long& value);
// WIDTHxHEIGHT, or WIDTHxHEIGHTxBPP when `bitsPerPixel` is given (BPP 0 when
// left out).
bool parseMode(const std::string& text, DWORD& width, DWORD& height, DWORD* bitsPerPixel);

// The mode of `mode set`; bitsPerPixel 0 when not given (keep the current depth).
Mode modeArgument(const std::string& text);
// N hertz, 0 for "default", -1 for "optimal".
long rateArgument(const std::string& text);

// `viewport set SIZE --origin FIRST SECOND`: either or both.
struct ViewportChange {
  bool setSize = false, setOrigin = false;
  DWORD width = 0, height = 0;
  long first = 0, second = 0;
};
ViewportChange viewportArguments(const std::string& size, const std::vector<std::string>& origin);

// The two signed 32-bit values of `adjust a|b set`.
void adjustArguments(const std::string& firstText, const std::string& secondText, long& first, long& second);

// "G" or "R,G,B": true with the three values when the text is one of those.
bool parseGammaValues(const std::string& text, double values[3]);

// The ramp of `gamma set SOURCE`: from gamma values or a CSV/JSON ramp file
// (read here, so a bad file is refused before the device is opened).
struct GammaSource {
  GammaRamp ramp;
  bool fromValues = false;
  double values[3] = {1, 1, 1};  // when fromValues
  std::string file;              // otherwise
};
GammaSource gammaArgument(const std::string& source);

}  // namespace kvctl
