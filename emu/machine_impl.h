// State of the emulated machine shared by the files of emu/, and the
// prologue of every emulated call. Private to emu/: not on the include path
// of the library, the tests or the tools (they use emu/include/emu/).
#pragma once

#include <stdint.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "emu/machine.h"
#include "registry_tree.h"

namespace emu {

// ---- text helpers ----------------------------------------------------------
char asciiLower(char c);
bool equalsNoCase(std::string_view a, std::string_view b);
std::string quoted(const char* text);  // "\"text\"" or "null"
std::string hexNumber(uint64_t value);  // 0x1c0000
// Copies `text` into a buffer of `size` bytes, cut and terminated; nothing when size is 0.
void copyText(char* out, size_t size, const std::string& text);
// Bounded length of a C string (at most `max`).
size_t boundedLength(const char* text, size_t max);

// ---- handles ---------------------------------------------------------------
struct KeyHandle {
  KeyId node = kNone;
  // "HKLM\Software\X" as the caller spelled it, for the trace; kept only on
  // a machine that records (otherwise the key's stored names stand in).
  std::string path;
};

struct DcHandle {
  std::string device;  // the device's name when the DC was made
};

struct GlobalBlock {
  std::unique_ptr<uint8_t[]> memory;
  SIZE_T size = 0;
  UINT flags = 0;
  int locks = 0;
};

struct FindHandle {
  std::string path;
};

// The open handles of one kind, in handle order, in one array: a handle that
// is made and closed again call after call (a device context per escape)
// costs no allocation once the array has room. Pointers and iterators into
// it last until the next insertion or erasure.
template <typename T>
class HandleTable {
 public:
  using Entry = std::pair<uintptr_t, T>;
  using iterator = typename std::vector<Entry>::iterator;
  using const_iterator = typename std::vector<Entry>::const_iterator;

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  iterator find(uintptr_t handle) {
    iterator it = lowerBound(handle);
    return it != entries_.end() && it->first == handle ? it : entries_.end();
  }
  const_iterator find(uintptr_t handle) const { return const_cast<HandleTable*>(this)->find(handle); }
  T& operator[](uintptr_t handle) {
    iterator it = lowerBound(handle);
    if (it == entries_.end() || it->first != handle) it = entries_.emplace(it, handle, T{});
    return it->second;
  }
  void erase(iterator it) { entries_.erase(it); }
  size_t erase(uintptr_t handle) {
    iterator it = find(handle);
    if (it == entries_.end()) return 0;
    entries_.erase(it);
    return 1;
  }

 private:
  iterator lowerBound(uintptr_t handle) {
    return std::lower_bound(entries_.begin(), entries_.end(), handle,
                            [](const Entry& e, uintptr_t h) { return e.first < h; });
  }
  std::vector<Entry> entries_;
};

// ---- faults ----------------------------------------------------------------
struct ActiveFault {
  FaultSpec spec;
  int remaining = 1;  // calls until it fires
};

struct FaultHit {
  bool fail = false;
  std::optional<LONG> code;
  LONG codeOr(LONG fallback) const { return code ? *code : fallback; }
};

struct Machine::Impl {
  Registry registry;

  std::vector<DisplayDevice> displays;
  std::vector<ModeChangeCall> modeChanges;
  std::optional<LONG> forcedModeChangeResult;

  BootMode bootMode = BootMode::Normal;
  WindowsVersion version = WindowsVersion::windows98();
  bool getVersionFails = false;
  std::map<int, int> metricOverrides;
  bool virtualScreenMetrics = true;

  bool user32Loaded = true;
  std::set<std::string> removedUser32Functions;  // lower case
  std::string moduleFileName = "C:\\WINDOWS\\SYSTEM\\KVHal.dll";

  std::string systemDirectory = "C:\\WINDOWS\\SYSTEM";
  std::vector<SystemFile> files;

  uintptr_t nextHandle = 0x00010000;
  HandleTable<KeyHandle> keys;
  HandleTable<DcHandle> dcs;
  std::map<uintptr_t, GlobalBlock> globals;  // by handle (the pointer for fixed blocks)
  std::map<void*, SIZE_T> taskMemory;
  HandleTable<FindHandle> finds;
  // Buffers that GetFileVersionInfoA filled, with the bytes written, so that
  // VerQueryValueA never reads past them whatever the data claims.
  std::map<const void*, size_t> versionBuffers;

  // Off: calls are neither traced nor counted, escapes and mode changes not kept.
  bool recording = true;
  std::vector<TraceEntry> trace;
  std::map<std::string, int, std::less<>> callCounts;  // looked up by the function's C string
  std::vector<EscapeCall> escapes;
  std::vector<ActiveFault> faults;

  ~Impl();

  uintptr_t newHandle();
  // Counts the call and decides whether it fails by fault injection. The
  // usual case, nothing recorded and no fault set, stays inline.
  FaultHit enter(const char* function) {
    if (recording) count(function);
    return faults.empty() ? FaultHit{} : takeFault(function);
  }
  void count(const char* function);
  FaultHit takeFault(const char* function);
  void log(const char* function, std::string arguments, std::string result, bool faulted);

  // Registry handles: root or open key; kNone when invalid.
  KeyId keyNode(HKEY key);
  // "HKLM\Software\X": the root's name, or the open key's path.
  std::string keyText(HKEY key) const;
  std::string keyHandleText(const KeyHandle& handle) const;
  DisplayDevice* deviceOfDc(HDC dc);
  DisplayDevice* displayByName(std::string_view name);
  DisplayDevice* primary();
  GlobalBlock* globalBlock(HGLOBAL handle);
  SystemFile* fileByPath(const char* path);  // "<system dir>\<name>", case-insensitive
};

inline Machine::Impl& state() { return machine().impl(); }

// One emulated call, naming its function once: made first thing in the
// function, it counts the call and decides whether fault injection fails it;
// log() then records it in the trace under the same name.
//   EmulatedCall call("DeleteDC");
//   if (!call.fails()) ...;
//   call.log(arguments, result);
class EmulatedCall {
 public:
  explicit EmulatedCall(const char* function)
      : machine(state()), function_(function), hit_(machine.enter(function)) {}

  bool fails() const { return hit_.fail; }
  // False on a machine that records nothing: the arguments' text need not be made.
  bool recording() const { return machine.recording; }
  // The code the fault asked for, or `fallback`.
  LONG codeOr(LONG fallback) const { return hit_.codeOr(fallback); }
  void log(std::string arguments, std::string result) {
    machine.log(function_, std::move(arguments), std::move(result), hit_.fail);
  }

  Machine::Impl& machine;

 private:
  const char* function_;
  FaultHit hit_;
};

}  // namespace emu
