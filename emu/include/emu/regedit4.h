// REGEDIT4 text: the export format of the Windows 9x registry editor, as a
// reader and writer over the emulated Registry.
//
//   REGEDIT4
//
//   [HKEY_LOCAL_MACHINE\Software\Orvanti\Kelvara 2.0\KVHal]
//   "LastDisplayNode"=hex(1):44,69,73,...
//   "Mode"="800,600"
//   @="60,72,75"
//   "Count"=dword:0000004b
//   "LUT"=hex:00,00,00,00,01,01,01,00,\ (continued on the next line)
//     02,02,02,00
//
// Every value round-trips byte for byte. A REG_SZ is written as "text" only
// when its data is exactly the text and one terminator (that is what reading
// "text" stores); any other REG_SZ (no terminator, embedded zero padding,
// control characters) is written as hex(1): so nothing is lost. A REG_DWORD
// that is not four bytes, and every other type, is written as hex(N):.
// Names and texts escape \ and " with a backslash. Keys without values are
// written too, so the tree's shape survives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "emu/registry.h"

namespace emu {

// "HKEY_LOCAL_MACHINE" and the other predefined root names; null when the
// handle is not a predefined root.
const char* registryRootName(HKEY root);
// The root named (case-insensitive), or null.
HKEY registryRootFromName(const std::string& name);
// The six predefined roots, in the order writeRegedit4 writes them.
const std::vector<HKEY>& registryRoots();

// The whole registry under the given roots: the "REGEDIT4" header, then one
// section per key in depth-first creation order. `newline` separates lines
// ("\r\n" in a file that Windows reads).
std::string writeRegedit4(const Registry& registry, const std::vector<HKEY>& roots,
                          const std::string& newline = "\r\n");
// One key and everything below it, as sections without the header.
std::string writeRegedit4Sections(const Registry& registry, HKEY root, const std::string& path,
                                  const std::string& newline = "\r\n");

// Reads REGEDIT4 text into `registry`: creates each section's key, stores its
// values, deletes keys written [-...] and values written "name"=-. Accepts
// \r\n or \n line ends and ';' comment lines. On a malformed line returns
// false with "line N: what is wrong" in `error`; what was read before it stays.
bool readRegedit4(const std::string& text, Registry& registry, std::string* error);
// The same, keeping `text` itself: values not yet read are decoded from it
// when asked for, and written back as they stand in it.
bool readRegedit4(std::shared_ptr<const std::string> text, Registry& registry, std::string* error);

}  // namespace emu
