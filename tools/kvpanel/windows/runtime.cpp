// What the compiler still refers to in a program without a C runtime: the
// memory block functions it emits for structure copies and zero-fills.
// Byte loops: the blocks are small.
#include <stddef.h>

// Keep GCC from turning the loops below back into calls to themselves.
#define KVPANEL_PLAIN_LOOP __attribute__((optimize("no-tree-loop-distribute-patterns")))

extern "C" {

KVPANEL_PLAIN_LOOP void* memset(void* destination, int value, size_t size) {
  unsigned char* to = static_cast<unsigned char*>(destination);
  for (size_t i = 0; i < size; ++i) to[i] = static_cast<unsigned char>(value);
  return destination;
}

KVPANEL_PLAIN_LOOP void* memcpy(void* destination, const void* source, size_t size) {
  unsigned char* to = static_cast<unsigned char*>(destination);
  const unsigned char* from = static_cast<const unsigned char*>(source);
  for (size_t i = 0; i < size; ++i) to[i] = from[i];
  return destination;
}

}  // extern "C"
