// Memory block functions for the modules that link no C runtime (the DLL and
// kvpanel.exe, through kvhal_no_runtime_module). The compiler emits calls to
// these for structure copies and zero-fills, so they must exist under their C
// names. Byte loops: the blocks are small.
#include <stddef.h>

// Keep GCC from turning the loops below back into calls to themselves.
#define KVHAL_PLAIN_LOOP __attribute__((optimize("no-tree-loop-distribute-patterns")))

extern "C" {

KVHAL_PLAIN_LOOP void* memset(void* destination, int value, size_t size) {
  unsigned char* to = static_cast<unsigned char*>(destination);
  for (size_t i = 0; i < size; ++i) to[i] = static_cast<unsigned char>(value);
  return destination;
}

KVHAL_PLAIN_LOOP void* memcpy(void* destination, const void* source, size_t size) {
  unsigned char* to = static_cast<unsigned char*>(destination);
  const unsigned char* from = static_cast<const unsigned char*>(source);
  for (size_t i = 0; i < size; ++i) to[i] = from[i];
  return destination;
}

// Overlapping blocks: copy backwards when the destination lies above the source.
KVHAL_PLAIN_LOOP void* memmove(void* destination, const void* source, size_t size) {
  unsigned char* to = static_cast<unsigned char*>(destination);
  const unsigned char* from = static_cast<const unsigned char*>(source);
  if (to <= from || to >= from + size) {
    for (size_t i = 0; i < size; ++i) to[i] = from[i];
  } else {
    for (size_t i = size; i > 0; --i) to[i - 1] = from[i - 1];
  }
  return destination;
}

}  // extern "C"
