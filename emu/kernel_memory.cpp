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

// How the trace shows a handle: a moveable block's handle is a number of the
// machine's own; a fixed block's is its pointer, which differs from run to
// run and from build to build, so it shows as "fixed". Anything else shows
// as the number passed.
std::string handleText(Machine::Impl& m, const void* handle) {
  const GlobalBlock* block = m.globalBlock(const_cast<HGLOBAL>(handle));
  if (block && !(block->flags & GMEM_MOVEABLE)) return "fixed";
  return hexNumber(reinterpret_cast<uintptr_t>(handle));
}

}  // namespace

extern "C" {

HGLOBAL WINAPI EMU_NAME(GlobalAlloc)(UINT flags, SIZE_T bytes) {
  EmulatedCall call("GlobalAlloc");
  Machine::Impl& m = call.machine;
  HGLOBAL handle = nullptr;
  if (!call.fails()) {
    GlobalBlock block;
    block.memory.reset(new uint8_t[bytes ? bytes : 1]);
    memset(block.memory.get(), (flags & GMEM_ZEROINIT) ? 0 : 0xCC, bytes ? bytes : 1);
    block.size = bytes;
    block.flags = flags;
    uintptr_t key = (flags & GMEM_MOVEABLE) ? m.newHandle() : reinterpret_cast<uintptr_t>(block.memory.get());
    m.globals[key] = std::move(block);
    handle = reinterpret_cast<HGLOBAL>(key);
  }
  if (call.recording()) call.log(hexNumber(flags) + "," + std::to_string(bytes), handle ? "handle" : "null");
  return handle;
}

LPVOID WINAPI EMU_NAME(GlobalLock)(HGLOBAL memory) {
  EmulatedCall call("GlobalLock");
  Machine::Impl& m = call.machine;
  GlobalBlock* block = call.fails() ? nullptr : m.globalBlock(memory);
  void* pointer = nullptr;
  if (block) {
    if (block->flags & GMEM_MOVEABLE) ++block->locks;
    pointer = block->memory.get();
  }
  if (call.recording()) call.log(handleText(m, memory), pointer ? "pointer" : "null");
  return pointer;
}

BOOL WINAPI EMU_NAME(GlobalUnlock)(HGLOBAL memory) {
  EmulatedCall call("GlobalUnlock");
  Machine::Impl& m = call.machine;
  GlobalBlock* block = call.fails() ? nullptr : m.globalBlock(memory);
  BOOL stillLocked = FALSE;
  if (block && (block->flags & GMEM_MOVEABLE)) {
    if (block->locks > 0) --block->locks;
    stillLocked = block->locks > 0;
  }
  if (call.recording()) call.log(handleText(m, memory), std::to_string(stillLocked));
  return stillLocked;
}

HGLOBAL WINAPI EMU_NAME(GlobalHandle)(LPCVOID pointer) {
  EmulatedCall call("GlobalHandle");
  Machine::Impl& m = call.machine;
  HGLOBAL handle = nullptr;
  if (!call.fails() && pointer)
    for (const auto& entry : m.globals)
      if (entry.second.memory.get() == pointer) handle = reinterpret_cast<HGLOBAL>(entry.first);
  if (call.recording()) call.log("pointer", handle ? handleText(m, handle) : "null");
  return handle;
}

HGLOBAL WINAPI EMU_NAME(GlobalFree)(HGLOBAL memory) {
  EmulatedCall call("GlobalFree");
  Machine::Impl& m = call.machine;
  HGLOBAL result = memory;
  std::string text = handleText(m, memory);
  if (!call.fails() && m.globals.erase(reinterpret_cast<uintptr_t>(memory))) result = nullptr;
  if (call.recording()) call.log(text, result ? text : "null");
  return result;
}

SIZE_T WINAPI EMU_NAME(GlobalSize)(HGLOBAL memory) {
  EmulatedCall call("GlobalSize");
  Machine::Impl& m = call.machine;
  GlobalBlock* block = call.fails() ? nullptr : m.globalBlock(memory);
  SIZE_T size = block ? block->size : 0;
  if (call.recording()) call.log(handleText(m, memory), std::to_string(size));
  return size;
}

#if !defined(_WIN32)  // on Windows: the compiler's instructions (win32.h)
LONG WINAPI InterlockedIncrement(LONG volatile* value) { return __atomic_add_fetch(value, 1, __ATOMIC_SEQ_CST); }

LONG WINAPI InterlockedDecrement(LONG volatile* value) { return __atomic_sub_fetch(value, 1, __ATOMIC_SEQ_CST); }
#endif

}  // extern "C"
