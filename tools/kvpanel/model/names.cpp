/*
 * Turns the library's numbers into the words the panel shows. The write functions append to the
 * caller's TextWriter and build on each other, writeMode() from writeSize() and writeDepth(), so a
 * wording changed here changes wherever they are used.
 */
#include "names.h"

namespace kvpanel {

void writeDepth(TextWriter& out, DWORD bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1: out.add("Monochrome"); return;
    case 4: out.add("16 Colours"); return;
    case 8: out.add("256 Colours"); return;
    // 15 and 16 bits share a name but keep their own number, "High Colour (15 bit)", so the two
    // stay distinguishable in a list.
    case 15:
    case 16: out.add("High Colour (").number(bitsPerPixel).add(" bit)"); return;
    case 24:
    case 32: out.add("True Colour (").number(bitsPerPixel).add(" bit)"); return;
    // An unexpected depth is still shown, as its plain number.
    default: out.number(bitsPerPixel).add(" bits per pixel"); return;
  }
}

void writeSize(TextWriter& out, DWORD width, DWORD height) { out.number(width).add(" by ").number(height); }

void writeMode(TextWriter& out, DWORD width, DWORD height, DWORD bitsPerPixel) {
  writeSize(out, width, height);
  out.add(", ");
  writeDepth(out, bitsPerPixel);
}

void writeRate(TextWriter& out, LONG rate) {
  // 0 and -1 are choices rather than frequencies, so they are tested before the number is written
  // with "Hz".
  if (rate == 0) out.add("Adapter default");
  else if (rate == -1) out.add("Optimal");
  else out.number(rate).add(" Hz");
}

const char* escapeKindName(LONG kind) {
  switch (kind) {
    case ESC_KIND_8889: return "8889";
    case ESC_KIND_8888: return "8888";
    default: return "none";
  }
}

// The array's order is the order of display, and each entry carries its own GetInfo number. When
// adding a fact, raise kInfoFactCount with it: too small a count does not compile, while too large
// a one leaves entries with a null label.
const InfoFact kInfoFacts[kInfoFactCount] = {
    {KVHAL_INFO_DESCRIPTION, "Description"},
    {KVHAL_INFO_MEMORY_MB, "Memory (MB)"},
    {KVHAL_INFO_REGISTRY_NODE, "Registry node"},
    {KVHAL_INFO_TEXT1, "Driver's text 1 (unnamed)"},
    {KVHAL_INFO_TEXT2, "Driver's text 2 (unnamed)"},
    {KVHAL_INFO_TEXT3, "Driver's text 3 (unnamed)"},
    {KVHAL_INFO_VALUE1, "Driver's number 1 (unnamed)"},
    {KVHAL_INFO_VALUE2, "Driver's number 2 (unnamed)"},
    {KVHAL_INFO_FILE1_NAME, "Driver file 1"},
    {KVHAL_INFO_FILE1_VERSION, "Driver file 1: version"},
    {KVHAL_INFO_FILE1_DATE, "Driver file 1: date"},
    {KVHAL_INFO_FILE1_TIME, "Driver file 1: time"},
    {KVHAL_INFO_FILE1_SIZE, "Driver file 1: size (bytes)"},
    {KVHAL_INFO_FILE2_NAME, "Driver file 2"},
    {KVHAL_INFO_FILE2_VERSION, "Driver file 2: version"},
    {KVHAL_INFO_FILE2_DATE, "Driver file 2: date"},
    {KVHAL_INFO_FILE2_TIME, "Driver file 2: time"},
    {KVHAL_INFO_FILE2_SIZE, "Driver file 2: size (bytes)"},
};

}  // namespace kvpanel
