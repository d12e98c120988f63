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

// Block fills and copies go to memset and memcpy: the DLL brings its own
// (src/windows/memory.cpp), and a host build gets the C library's, which the
// sanitizers check once per block rather than once per byte.
inline void clearBytes(void* buffer, DWORD size) { __builtin_memset(buffer, 0, size); }

inline void copyBytes(void* destination, const void* source, DWORD size) {
  __builtin_memcpy(destination, source, size);
}

inline bool bytesEqual(const void* a, const void* b, DWORD size) {
  const BYTE* x = (const BYTE*)a;
  const BYTE* y = (const BYTE*)b;
  for (DWORD i = 0; i < size; ++i)
    if (x[i] != y[i]) return false;
  return true;
}
