// The registry tree's storage, private to emu/.
//
// Every key and value lives in one flat array (`keys`, `values`), named by
// its index; names live in one character pool and decoded data in one byte
// pool. Each key keeps its children and values in doubly linked lists in
// creation order; once it has more than a few of them, they are also in one
// hash table by owner and case-folded name, so lookup does not depend on how
// many siblings there are. Copying
// the tree therefore copies a handful of arrays and allocates little.
//
// A key that is deleted is only unlinked: its slot, its values and its
// subtree stay, so a handle to it keeps working on the detached key; key
// slots are never reused (a handle names its key by slot). A deleted value's
// slot is reused by the next new value.
//
// A value read from REGEDIT4 text may stay raw: its type and length are known
// (the text was checked when read), its bytes are decoded from the text each
// time they are asked for, and writing the registry back gives the text as it
// stood. Setting the value stores decoded bytes.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "emu/registry.h"

namespace emu {

using KeyId = uint32_t;
using ValueId = uint32_t;
constexpr uint32_t kNone = 0xffffffffu;

struct RegKey {
  uint32_t nameOffset = 0, nameSize = 0;  // in Registry::Impl::names
  KeyId parent = kNone;                   // kNone for a root or a detached key
  KeyId firstChild = kNone, lastChild = kNone, next = kNone, previous = kNone;
  uint32_t childCount = 0;
  ValueId firstValue = kNone, lastValue = kNone;
  uint32_t valueCount = 0;
  bool childrenIndexed = false, valuesIndexed = false;  // in the hash table, not only listed
  bool detached = false;
};

struct RegValue {
  uint32_t nameOffset = 0, nameSize = 0;
  KeyId key = kNone;  // kNone once deleted
  ValueId next = kNone, previous = kNone;  // in the key's list (a deleted one: the next free slot)
  DWORD type = REG_NONE;
  uint32_t size = 0;  // length of the data in bytes
  // Decoded: the bytes at `offset` in Registry::Impl::bytes (room for
  // `capacity`). Raw: the data's text in sources[source], from `offset` to
  // `end` (line breaks of wrapped hex included).
  uint32_t offset = 0, capacity = 0;
  uint32_t source = kNone, end = 0;
  bool raw() const { return source != kNone; }
};

// A REGEDIT4 value's data text ("text", dword:..., hex:..., hex(N):...),
// already joined into one logical line: its type and length, and with `out`
// its bytes. False (with what is wrong) when malformed.
bool parseRegedit4Data(std::string_view data, DWORD& type, uint32_t& size, std::vector<uint8_t>* out,
                       std::string* error);
// A raw value's text as one logical line: the physical lines between
// `begin` and `end` trimmed, with each continuation backslash dropped.
void joinRegedit4Lines(std::string_view text, std::string& out);

struct Registry::Impl {
  static constexpr KeyId kRoots = 6;  // keys 0..5 are the predefined roots
  // Up to this many children (or values) a key's list is searched; more go
  // in the hash table.
  static constexpr uint32_t kListed = 8;

  std::vector<RegKey> keys;
  std::vector<RegValue> values;
  std::string names;
  std::vector<uint8_t> bytes;
  size_t deadBytes = 0;  // bytes of replaced or deleted values
  ValueId freeValues = kNone;  // deleted values' slots, chained by `next`
  std::vector<std::shared_ptr<const std::string>> sources;

  // Open addressing, linear probing; `ref` is a key id, or a value id with
  // kValueBit set. The hash mixes the owner (parent key) and the folded name.
  struct Slot {
    uint32_t hash = 0;
    uint32_t ref = kEmpty;
  };
  static constexpr uint32_t kEmpty = 0xffffffffu, kRemoved = 0xfffffffeu, kValueBit = 0x80000000u;
  std::vector<Slot> slots;
  size_t slotsUsed = 0;  // live and removed

  // The last child asked for by position, so enumerating is linear.
  struct Cursor {
    KeyId parent = kNone;
    uint32_t index = 0;
    KeyId child = kNone;
  } cursor;

  Impl();

  KeyId root(HKEY key) const;
  bool valid(KeyId key) const { return key < keys.size(); }
  std::string_view name(const RegKey& key) const { return {names.data() + key.nameOffset, key.nameSize}; }
  std::string_view name(const RegValue& value) const {
    return {names.data() + value.nameOffset, value.nameSize};
  }

  KeyId child(KeyId parent, std::string_view name) const;
  KeyId addChild(KeyId parent, std::string_view name);
  // Walks `path` below `from`; kNone when a component is missing. Empty
  // components (doubled or trailing '\') are skipped.
  KeyId find(KeyId from, std::string_view path) const;
  KeyId create(KeyId from, std::string_view path);
  // Removes the key from its parent; handles to it keep the detached key.
  bool detach(KeyId key);
  // The parent's child at `index` in creation order, or kNone.
  KeyId childAt(KeyId parent, uint32_t index);

  ValueId findValue(KeyId key, std::string_view name) const;
  void setValue(KeyId key, std::string_view name, DWORD type, const uint8_t* data, size_t size);
  // A value whose bytes stay in `sources[source]` from `offset` to `end`.
  void setRawValue(KeyId key, std::string_view name, DWORD type, uint32_t size, uint32_t source, uint32_t offset,
                   uint32_t end);
  bool removeValue(KeyId key, std::string_view name);
  // The value's bytes (decoded from its text when raw).
  void valueData(const RegValue& value, std::vector<uint8_t>& out) const;
  // The same into `out`, which has room for value.size bytes.
  void copyValueData(const RegValue& value, uint8_t* out) const;
  RegistryValue valueOf(ValueId id) const;

 private:
  uint32_t addName(std::string_view name);
  ValueId valueSlot(KeyId key, std::string_view name);
  void releaseData(RegValue& value);
  void compactBytes();
  uint32_t ownerOf(uint32_t ref) const;
  std::string_view nameOfRef(uint32_t ref) const;
  size_t findSlot(uint32_t hash, uint32_t owner, bool value, std::string_view name) const;
  void index(uint32_t ref, uint32_t owner, std::string_view name);
  void unindex(uint32_t ref, uint32_t owner, std::string_view name);
  void grow();
};

// The component of `path` from `start` on, skipping empty ones, with `start`
// moved past it; empty at the end. Walks a path without copying its parts.
std::string_view nextPathPart(std::string_view path, size_t& start);
const char* rootName(HKEY key);  // "HKLM" etc., null for other values

}  // namespace emu
