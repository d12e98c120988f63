// Global memory blocks and interlocked counters.
//
// GMEM_FIXED blocks use their pointer as handle; GMEM_MOVEABLE blocks get a
// handle distinct from the pointer and a lock count, as Windows gives them.
// Blocks without GMEM_ZEROINIT are filled with 0xCC so that code relying on
// zeroed memory shows up.
#include <string.h>

#include "machine_impl.h"

using namespace emu;

namespace {

std::string handleText(const void* handle) { return hexNumber(reinterpret_cast<uintptr_t>(handle)); }

}  // namespace

extern "C" {

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
  Machine::Impl& m = state();
  FaultHit hit = m.enter("GlobalAlloc");
  HGLOBAL handle = nullptr;
  if (!hit.fail) {
    GlobalBlock block;
    block.memory.reset(new uint8_t[bytes ? bytes : 1]);
    memset(block.memory.get(), (flags & GMEM_ZEROINIT) ? 0 : 0xCC, bytes ? bytes : 1);
    block.size = bytes;
    block.flags = flags;
    uintptr_t key = (flags & GMEM_MOVEABLE) ? m.newHandle() : reinterpret_cast<uintptr_t>(block.memory.get());
    m.globals[key] = std::move(block);
    handle = reinterpret_cast<HGLOBAL>(key);
  }
  m.log("GlobalAlloc", hexNumber(flags) + "," + std::to_string(bytes), handle ? "handle" : "null", hit.fail);
  return handle;
}

LPVOID WINAPI GlobalLock(HGLOBAL memory) {
  Machine::Impl& m = state();
  FaultHit hit = m.enter("GlobalLock");
  GlobalBlock* block = hit.fail ? nullptr : m.globalBlock(memory);
  void* pointer = nullptr;
  if (block) {
    if (block->flags & GMEM_MOVEABLE) ++block->locks;
    pointer = block->memory.get();
  }
  m.log("GlobalLock", handleText(memory), pointer ? "pointer" : "null", hit.fail);
  return pointer;
}

BOOL WINAPI GlobalUnlock(HGLOBAL memory) {
  Machine::Impl& m = state();
  FaultHit hit = m.enter("GlobalUnlock");
  GlobalBlock* block = hit.fail ? nullptr : m.globalBlock(memory);
  BOOL stillLocked = FALSE;
  if (block && (block->flags & GMEM_MOVEABLE)) {
    if (block->locks > 0) --block->locks;
    stillLocked = block->locks > 0;
  }
  m.log("GlobalUnlock", handleText(memory), std::to_string(stillLocked), hit.fail);
  return stillLocked;
}

HGLOBAL WINAPI GlobalHandle(LPCVOID pointer) {
  Machine::Impl& m = state();
  FaultHit hit = m.enter("GlobalHandle");
  HGLOBAL handle = nullptr;
  if (!hit.fail && pointer)
    for (const auto& entry : m.globals)
      if (entry.second.memory.get() == pointer) handle = reinterpret_cast<HGLOBAL>(entry.first);
  m.log("GlobalHandle", "pointer", handle ? handleText(handle) : "null", hit.fail);
  return handle;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL memory) {
  Machine::Impl& m = state();
  FaultHit hit = m.enter("GlobalFree");
  HGLOBAL result = memory;
  if (!hit.fail && m.globals.erase(reinterpret_cast<uintptr_t>(memory))) result = nullptr;
  m.log("GlobalFree", handleText(memory), result ? handleText(result) : "null", hit.fail);
  return result;
}

SIZE_T WINAPI GlobalSize(HGLOBAL memory) {
  Machine::Impl& m = state();
  FaultHit hit = m.enter("GlobalSize");
  GlobalBlock* block = hit.fail ? nullptr : m.globalBlock(memory);
  SIZE_T size = block ? block->size : 0;
  m.log("GlobalSize", handleText(memory), std::to_string(size), hit.fail);
  return size;
}

LONG WINAPI InterlockedIncrement(LONG volatile* value) {
  return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST);
}

LONG WINAPI InterlockedDecrement(LONG volatile* value) {
  return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST);
}

}  // extern "C"
