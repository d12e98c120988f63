#include "names.h"

namespace kvpanel {

void writeDepth(TextWriter& out, DWORD bitsPerPixel) {
  switch (bitsPerPixel) {
    case 1: out.add("Monochrome"); return;
    case 4: out.add("16 Colours"); return;
    case 8: out.add("256 Colours"); return;
    case 15:
    case 16: out.add("High Colour (").number(bitsPerPixel).add(" bit)"); return;
    case 24:
    case 32: out.add("True Colour (").number(bitsPerPixel).add(" bit)"); return;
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
  if (rate == 0) out.add("Adapter default");
  else if (rate == -1) out.add("Optimal");
  else out.number(rate).add(" Hz");
}

const char* escapeKindName(LONG kind) {
  switch (kind) {
    case ESC_KIND_8889: return "escape 8889";
    case ESC_KIND_8888: return "escape 8888";
    default: return "none";
  }
}

const InfoFact kInfoFacts[kInfoFactCount] = {
    {KVHAL_INFO_DESCRIPTION, "Description"},
    {KVHAL_INFO_MEMORY_MB, "Memory (MB)"},
    {KVHAL_INFO_REGISTRY_NODE, "Registry node"},
    {KVHAL_INFO_TEXT1, "Driver text 1"},
    {KVHAL_INFO_TEXT2, "Driver text 2"},
    {KVHAL_INFO_TEXT3, "Driver text 3"},
    {KVHAL_INFO_VALUE1, "Driver value 1"},
    {KVHAL_INFO_VALUE2, "Driver value 2"},
    {KVHAL_INFO_FILE1_NAME, "First file"},
    {KVHAL_INFO_FILE1_VERSION, "First file version"},
    {KVHAL_INFO_FILE1_DATE, "First file date"},
    {KVHAL_INFO_FILE1_TIME, "First file time"},
    {KVHAL_INFO_FILE1_SIZE, "First file size (bytes)"},
    {KVHAL_INFO_FILE2_NAME, "Second file"},
    {KVHAL_INFO_FILE2_VERSION, "Second file version"},
    {KVHAL_INFO_FILE2_DATE, "Second file date"},
    {KVHAL_INFO_FILE2_TIME, "Second file time"},
    {KVHAL_INFO_FILE2_SIZE, "Second file size (bytes)"},
};

}  // namespace kvpanel
