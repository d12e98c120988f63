// The global operator delete that the deleting destructor of any class with
// a virtual destructor refers to. The library has no global operator new
// (objects that live on the heap bring their own new and delete), so no
// delete-expression can reach this with a live block: treat one as a fault.
#include <stddef.h>

void operator delete(void* block) noexcept {
  if (block != nullptr) __builtin_trap();
}

void operator delete(void* block, size_t) noexcept {
  if (block != nullptr) __builtin_trap();
}
