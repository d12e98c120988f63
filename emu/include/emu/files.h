// The system directory's files and the version resources they carry.
#pragma once

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "emu/platform.h"

namespace emu {

struct SystemFile {
  std::string name;            // file name in the system directory, e.g. "kvdisp.drv"
  DWORD sizeLow = 0;
  DWORD sizeHigh = 0;
  FILETIME creation{};         // UTC, each time of its own
  FILETIME lastAccess{};
  FILETIME lastWrite{};
  DWORD attributes = 0x20;     // FILE_ATTRIBUTE_ARCHIVE
  // The file's version data as GetFileVersionInfoA returns it; empty: the
  // file has no version resource. Any bytes may be stored (malformed data).
  std::vector<uint8_t> versionData;
};

// FILETIME of a UTC calendar time (1601 to 30827).
FILETIME fileTimeFromUtc(int year, int month, int day, int hour, int minute, int second = 0,
                         int milliseconds = 0);

struct VersionStringTable {
  std::string key = "040904e4";  // language and code page, 8 hex digits
  std::vector<std::pair<std::string, std::string>> strings;  // name, value, in order
};

struct VersionResourceSpec {
  DWORD fileVersionMS = 0x00020000, fileVersionLS = 0x00000001;
  DWORD productVersionMS = 0x00020000, productVersionLS = 0x00000001;
  bool withFixedInfo = true;             // the 52-byte VS_FIXEDFILEINFO value
  bool withStringFileInfo = true;        // the "StringFileInfo" block
  std::vector<VersionStringTable> tables = {VersionStringTable{}};
  bool withVarFileInfo = true;           // "VarFileInfo" > "Translation"
  WORD language = 0x0409, codePage = 0x04e4;
};

// Version data in the Windows 9x 16-bit layout: each block is WORD wLength,
// WORD wValueLength, the NUL-terminated 8-bit key, padding to 4 bytes, the
// value, padding to 4 bytes, the children. VS_VERSION_INFO > StringFileInfo >
// string tables > strings; then VarFileInfo > Translation.
std::vector<uint8_t> buildVersionResource8(const VersionResourceSpec& spec);
// One "040904e4" table with "FileVersion" = fileVersion (plus a few usual strings).
std::vector<uint8_t> buildVersionResource8(const std::string& fileVersion);

}  // namespace emu
