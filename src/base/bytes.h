// Little-endian field access for packets and registry blobs, and the byte
// loops the library needs without a C runtime. Fields are read and written at
// explicit offsets; a byte buffer is never reinterpreted as a struct.
#pragma once

#include "platform.h"

inline DWORD readU32le(const BYTE* buffer, DWORD offset) {
  const BYTE* p = buffer + offset;
  return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

inline void writeU32le(BYTE* buffer, DWORD offset, DWORD value) {
  BYTE* p = buffer + offset;
  p[0] = (BYTE)value;
  p[1] = (BYTE)(value >> 8);
  p[2] = (BYTE)(value >> 16);
  p[3] = (BYTE)(value >> 24);
}

inline BYTE readU8(const BYTE* buffer, DWORD offset) { return buffer[offset]; }

inline void writeU8(BYTE* buffer, DWORD offset, BYTE value) { buffer[offset] = value; }

inline void clearBytes(void* buffer, DWORD size) {
  BYTE* p = (BYTE*)buffer;
  for (DWORD i = 0; i < size; ++i) p[i] = 0;
}

inline void copyBytes(void* destination, const void* source, DWORD size) {
  BYTE* d = (BYTE*)destination;
  const BYTE* s = (const BYTE*)source;
  for (DWORD i = 0; i < size; ++i) d[i] = s[i];
}

inline bool bytesEqual(const void* a, const void* b, DWORD size) {
  const BYTE* x = (const BYTE*)a;
  const BYTE* y = (const BYTE*)b;
  for (DWORD i = 0; i < size; ++i)
    if (x[i] != y[i]) return false;
  return true;
}
