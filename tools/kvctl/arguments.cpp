/*
 * Turns the text of command arguments into checked numbers, modes, viewport changes and gamma
 * ramps. The bool parsers report bad text by returning false, and the argument functions built on
 * them turn that into a UsageError with the expected form. Whole numbers all pass through
 * parseInteger, which holds the range checks, while gamma values use strtod and are range-checked
 * by the caller. Only a gamma source can lead to a file being read.
 */
#include "arguments.h"

#include <stdlib.h>

#include <sstream>

#include "failures.h"
#include "file_system.h"
#include "gamma_file.h"

namespace kvctl {

bool parseInteger(const std::string& text, long minimum, long maximum, long& value) {
  // Twelve characters hold any signed 32-bit value (-2147483648 has eleven) and keep strtoll far
  // from overflow. Leading zeros count towards the limit.
  if (text.empty() || text.size() > 12) return false;
  size_t start = text[0] == '-' ? 1 : 0;
  // Refuses a lone "-" and also "+5", " 5" and "5k", which strtoll would accept in whole or in
  // part.
  if (start == text.size() || text.find_first_not_of("0123456789", start) != std::string::npos) return false;
  long long number = strtoll(text.c_str(), nullptr, 10);
  // Compared as long long, before the cast: where long has 32 bits, 999999999999 would otherwise
  // be cut to some other number. On failure value stays untouched.
  if (number < minimum || number > maximum) return false;
  value = static_cast<long>(number);
  return true;
}

bool parseMode(const std::string& text, DWORD& width, DWORD& height, DWORD* bitsPerPixel) {
  std::vector<std::string> parts;
  std::stringstream stream(text);
  std::string part;
  while (std::getline(stream, part, 'x')) parts.push_back(part);
  // getline yields no empty part after a final separator, so "1024x768x" would otherwise pass as
  // two parts. An empty part elsewhere, as in "1024xx16", fails in parseInteger.
  if (!text.empty() && text.back() == 'x') return false;
  size_t wanted = bitsPerPixel ? 3 : 2;
  // With a null bitsPerPixel both tests ask for two parts, so a viewport size such as 800x600x16
  // is refused.
  if (parts.size() != 2 && parts.size() != wanted) return false;
  long w = 0, h = 0, bits = 0;
  if (!parseInteger(parts[0], 1, kMaxPixels, w) || !parseInteger(parts[1], 1, kMaxPixels, h)) return false;
  if (parts.size() == 3) {
    if (!parseInteger(parts[2], 1, 32, bits)) return false;
  }
  // The outputs are written only after every part has passed, so a refused text changes none of
  // them.
  width = static_cast<DWORD>(w);
  height = static_cast<DWORD>(h);
  if (bitsPerPixel) *bitsPerPixel = static_cast<DWORD>(bits);
  return true;
}

Mode modeArgument(const std::string& text) {
  Mode wanted;
  if (!parseMode(text, wanted.width, wanted.height, &wanted.bitsPerPixel)) {
    throw UsageError("the mode must be WIDTHxHEIGHT or WIDTHxHEIGHTxBPP (for example 1024x768x16), not \"" + text + "\"");
  }
  return wanted;
}

long rateArgument(const std::string& text) {
  long rate = 0;
  if (text == "default") return 0;
  if (text == "optimal") return -1;
  // The minimum of 1 refuses "0" and "-1" typed as numbers; those two results come only from the
  // words above.
  if (!parseInteger(text, 1, kMaxRefresh, rate)) {
    throw UsageError("the refresh rate must be a number of hertz from 1 to 255, \"default\" or \"optimal\", not \"" +
                     text + "\"");
  }
  return rate;
}

ViewportChange viewportArguments(const std::string& size, const std::vector<std::string>& origin) {
  ViewportChange change;
  if (size.empty() && origin.empty()) throw UsageError("give a size WIDTHxHEIGHT, --origin FIRST SECOND, or both");
  change.setSize = !size.empty();
  change.setOrigin = !origin.empty();
  if (change.setSize && !parseMode(size, change.width, change.height, nullptr)) {
    throw UsageError("the viewport size must be WIDTHxHEIGHT (for example 800x600), not \"" + size + "\"");
  }
  // The size test must stay first: it guarantees that origin[0] and origin[1] exist before they
  // are read.
  if (change.setOrigin && (origin.size() != 2 || !parseInteger(origin[0], -kMaxPixels, kMaxPixels, change.first) ||
                           !parseInteger(origin[1], -kMaxPixels, kMaxPixels, change.second))) {
    throw UsageError("--origin takes two whole numbers from -65535 to 65535");
  }
  return change;
}

void adjustArguments(const std::string& firstText, const std::string& secondText, long& first, long& second) {
  if (!parseInteger(firstText, kInt32Min, kInt32Max, first) || !parseInteger(secondText, kInt32Min, kInt32Max, second)) {
    throw UsageError("the two geometry values must be whole numbers (32-bit)");
  }
}

bool parseGammaValues(const std::string& text, double values[3]) {
  // Split at every comma, so that "2.2," has an empty second part.
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == ',') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  if (parts.size() != 1 && parts.size() != 3) return false;
  for (size_t i = 0; i < parts.size(); ++i) {
    char* end = nullptr;
    double value = strtod(parts[i].c_str(), &end);
    // strtod stops at the first character it cannot use, so "2.2a" leaves end on the "a". The
    // empty test is separate because an empty part also leaves end at the terminator. Parts before
    // a bad one are already stored in values by then.
    if (parts[i].empty() || *end != 0) return false;
    values[i] = value;
  }
  // A single value serves all three channels: "2.2" gives 2.2, 2.2, 2.2.
  if (parts.size() == 1) values[1] = values[2] = values[0];
  return true;
}

namespace {

bool looksLikeNumbers(const std::string& text) { return text.find_first_not_of("0123456789.,+-eE ") == std::string::npos; }

// A path or a name with an extension: a missing one is a file not found.
bool looksLikeFileName(const std::string& text) { return text.find_first_of("/\\.") != std::string::npos; }

}  // namespace

GammaSource gammaArgument(const std::string& source) {
  GammaSource result;
  // Values are tried first, so a file named "2.2" is reached only through a path such as "./2.2".
  if (parseGammaValues(source, result.values)) {
    for (double v : result.values) {
      // Written as a negated range so that NaN, which strtod reads from "nan", is refused too:
      // every comparison with NaN is false.
      if (!(v >= kMinGamma && v <= kMaxGamma)) {
        throw UsageError("a gamma value must lie from 0.1 to 10 (1.0 leaves the colours as they are)");
      }
    }
    result.fromValues = true;
    result.ramp = rampFromGamma(result.values[0], result.values[1], result.values[2]);
  } else if (files::kind(source) == files::Kind::Missing && looksLikeNumbers(source)) {
    // Numbers that are not one value or three: a mistyped value, not a file.
    throw UsageError("give one gamma value G or three values R,G,B (each from 0.1 to 10), or a CSV/JSON ramp file, "
                     "not \"" + source + "\"");
  } else if (files::kind(source) == files::Kind::Missing && !looksLikeFileName(source)) {
    // Neither a value nor a file: a mistyped value or file name.
    throw UsageError("give one gamma value G or three values R,G,B (each from 0.1 to 10), or a CSV/JSON ramp file; "
                     "\"" + source + "\" is neither (there is no such file)");
  } else {
    // Existing files come here whatever their name, as do missing ones whose name has a slash or a
    // dot, such as "ramp.csv". A read failure is a CommandError with kExitFile, not a usage error.
    std::string error;
    if (!readRampFile(source, result.ramp, &error)) throw CommandError(kExitFile, error);
    result.file = source;
  }
  return result;
}

}  // namespace kvctl
