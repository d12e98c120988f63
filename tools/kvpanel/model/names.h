// The display vocabulary of the panel: colour depths, sizes, modes, refresh
// rates, escape kinds and the labels of the driver facts.
#pragma once

#include "kvhal.h"
#include "text.h"

namespace kvpanel {

// "256 Colours", "High Colour (16 bit)", "True Colour (32 bit)", "12 bits per pixel".
void writeDepth(TextWriter& out, DWORD bitsPerPixel);
// "1024 by 768".
void writeSize(TextWriter& out, DWORD width, DWORD height);
// "1024 by 768, High Colour (16 bit)".
void writeMode(TextWriter& out, DWORD width, DWORD height, DWORD bitsPerPixel);
// "Adapter default" (0), "Optimal" (-1), "75 Hz".
void writeRate(TextWriter& out, LONG rate);
// The escape the driver answers: "8889", "8888", "none".
const char* escapeKindName(LONG kind);

// GetInfo numbers 1 to 18 in the order the Adapter page lists them, with
// their labels.
struct InfoFact {
  LONG number;
  const char* label;
};
constexpr int kInfoFactCount = 18;
extern const InfoFact kInfoFacts[kInfoFactCount];

}  // namespace kvpanel
