// Little-endian byte helpers for the expected packets and records.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace conformance {

inline uint32_t u32At(const std::vector<uint8_t>& bytes, size_t at) {
  if (at + 4 > bytes.size()) return 0;
  return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
         uint32_t(bytes[at + 3]) << 24;
}

inline void putU16(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  bytes[at] = uint8_t(value);
  bytes[at + 1] = uint8_t(value >> 8);
}

inline void putU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(value >> (8 * i));
}

inline void putTag(std::vector<uint8_t>& bytes, size_t at, const char* tag) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = uint8_t(tag[i]);
}

// The 156-byte DEVMODEA of a mode change: dmSize 156, dmFields and the
// given fields, everything else zero.
inline std::vector<uint8_t> devMode(uint32_t fields, uint32_t width, uint32_t height,
                                    uint32_t bitsPerPixel, uint32_t frequency) {
  std::vector<uint8_t> mode(156, 0);
  putU16(mode, 36, 156);          // dmSize
  putU32(mode, 40, fields);       // dmFields
  putU32(mode, 104, bitsPerPixel);
  putU32(mode, 108, width);
  putU32(mode, 112, height);
  putU32(mode, 120, frequency);   // dmDisplayFrequency
  return mode;
}

}  // namespace conformance
