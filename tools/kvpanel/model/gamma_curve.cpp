#include "gamma_curve.h"

namespace kvpanel {

namespace {

const double kLn2 = 0.69314718055994530942;

int clampInt(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

int roundToInt(double value) { return value < 0 ? -static_cast<int>(-value + 0.5) : static_cast<int>(value + 0.5); }

// ln(i / 255) for i = 1 to 255 (entry 0 unused: level 0 stays 0).
void levelLogs(double* logs) {
  logs[0] = 0.0;
  for (int i = 1; i < KVHAL_GAMMA_ENTRIES; ++i) logs[i] = naturalLog(i / 255.0);
}

void curveFromLogs(const double* logs, int gammaHundredths, int brightnessPercent, BYTE* entries) {
  double exponent = 100.0 / clampInt(gammaHundredths, kGammaMin, kGammaMax);
  double offset = 255.0 * clampInt(brightnessPercent, kBrightnessMin, kBrightnessMax) / 100.0;
  for (int i = 0; i < KVHAL_GAMMA_ENTRIES; ++i) {
    double level = i == 0 ? 0.0 : 255.0 * exponential(exponent * logs[i]);
    entries[i] = static_cast<BYTE>(clampInt(roundToInt(level + offset), 0, 255));
  }
}

// Sum of squared differences between a curve and the entries.
long distance(const double* logs, int gamma, int brightness, const BYTE* entries) {
  BYTE curve[KVHAL_GAMMA_ENTRIES];
  curveFromLogs(logs, gamma, brightness, curve);
  long sum = 0;
  for (int i = 0; i < KVHAL_GAMMA_ENTRIES; ++i) {
    long d = static_cast<long>(curve[i]) - entries[i];
    sum += d * d;
  }
  return sum;
}

}  // namespace

// x = m * 2^k with m in [0.5, 1); ln m = 2 atanh((m - 1) / (m + 1)).
double naturalLog(double x) {
  int k = 0;
  while (x >= 1.0) x *= 0.5, ++k;
  while (x < 0.5) x *= 2.0, --k;
  double s = (x - 1.0) / (x + 1.0), s2 = s * s, term = s, sum = 0.0;
  for (int n = 1; n < 60; n += 2) {
    sum += term / n;
    term *= s2;
  }
  return 2.0 * sum + k * kLn2;
}

// y = k ln 2 + r with |r| <= ln 2 / 2; e^r by its series.
double exponential(double y) {
  int k = roundToInt(y / kLn2);
  double r = y - k * kLn2, term = 1.0, sum = 1.0;
  for (int n = 1; n < 20; ++n) {
    term *= r / n;
    sum += term;
  }
  for (; k > 0; --k) sum *= 2.0;
  for (; k < 0; ++k) sum *= 0.5;
  return sum;
}

void computeCurve(int gammaHundredths, int brightnessPercent, BYTE* entries) {
  double logs[KVHAL_GAMMA_ENTRIES];
  levelLogs(logs);
  curveFromLogs(logs, gammaHundredths, brightnessPercent, entries);
}

// The brightness from the ends of the ramp, then the gamma whose curve lies
// nearest: every fifth value of the range, then the values around the best.
void estimateCurve(const BYTE* entries, int* gammaHundredths, int* brightnessPercent) {
  int brightness = 0;
  if (entries[0] > 0) brightness = roundToInt(entries[0] * 100.0 / 255.0);
  else if (entries[255] < 255) brightness = -roundToInt((255 - entries[255]) * 100.0 / 255.0);
  brightness = clampInt(brightness, kBrightnessMin, kBrightnessMax);
  double logs[KVHAL_GAMMA_ENTRIES];
  levelLogs(logs);
  int best = kGammaIdentity;
  long bestDistance = distance(logs, best, brightness, entries);
  for (int gamma = kGammaMin; gamma <= kGammaMax; gamma += 5) {
    long d = distance(logs, gamma, brightness, entries);
    if (d < bestDistance) best = gamma, bestDistance = d;
  }
  int coarse = best;
  for (int gamma = coarse - 4; gamma <= coarse + 4; ++gamma) {
    if (gamma < kGammaMin || gamma > kGammaMax) continue;
    long d = distance(logs, gamma, brightness, entries);
    if (d < bestDistance) best = gamma, bestDistance = d;
  }
  *gammaHundredths = best;
  *brightnessPercent = brightness;
}

}  // namespace kvpanel
