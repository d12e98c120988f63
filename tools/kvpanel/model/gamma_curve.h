// Gamma curves without a C runtime: out(i) = 255 * (i / 255) ^ (1 / gamma)
// plus a brightness offset, and the reverse estimate of gamma and brightness
// from a ramp the driver holds.
#pragma once

#include "kvhal.h"

namespace kvpanel {

// Gamma in hundredths (100 is 1.00, the identity); brightness in percent of
// full scale, added to every entry.
constexpr int kGammaMin = 20;
constexpr int kGammaMax = 400;
constexpr int kGammaIdentity = 100;
constexpr int kBrightnessMin = -50;
constexpr int kBrightnessMax = 50;

// Fills 256 entries.
void computeCurve(int gammaHundredths, int brightnessPercent, BYTE* entries);

// The gamma and brightness whose curve comes nearest to `entries`, within
// the ranges above; the identity ramp gives 100 and 0.
void estimateCurve(const BYTE* entries, int* gammaHundredths, int* brightnessPercent);

// Natural logarithm and exponential for the curve (x > 0).
double naturalLog(double x);
double exponential(double y);

}  // namespace kvpanel
