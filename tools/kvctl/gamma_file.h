// Gamma ramps from a gamma value or a file, and the ramp as an SVG plot.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "hal.h"

namespace kvctl {

// Smallest and largest gamma value accepted.
constexpr double kMinGamma = 0.1;
constexpr double kMaxGamma = 10.0;

// Entry i = round(255 * (i / 255) ^ (1 / gamma)) per channel; 1.0 is the identity.
GammaRamp rampFromGamma(double red, double green, double blue);
GammaRamp identityRamp();

// {"red": [256 numbers], "green": [...], "blue": [...]}.
nlohmann::json rampToJson(const GammaRamp& ramp);
// Reads that form, what `kvctl --json gamma` writes (that form under
// "ramp"), or an array of 256 [r, g, b] triples; false with a message when
// the values are not 256 whole numbers 0 to 255 per channel.
bool rampFromJson(const nlohmann::json& json, GammaRamp& ramp, std::string* error);
// 256 lines "r,g,b" after the header line "red,green,blue", as rampFromCsv reads it.
std::string rampToCsv(const GammaRamp& ramp);
// 256 lines "r,g,b" (an optional header line "red,green,blue"; blank lines
// and '#' comments skipped).
bool rampFromCsv(const std::string& text, GammaRamp& ramp, std::string* error);
// A .json file by its content's first character, anything else as CSV; a
// UTF-8 byte-order mark is skipped.
bool readRampFile(const std::string& path, GammaRamp& ramp, std::string* error);

// The three curves, input level across, output level up, with axis titles
// and a legend; the title is escaped for XML.
std::string rampSvg(const GammaRamp& ramp, const std::string& title);

}  // namespace kvctl
