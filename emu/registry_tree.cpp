// The registry tree's storage (layout notes in registry_tree.h).
#include "registry_tree.h"

#include <string.h>

#include <algorithm>

#include "machine_impl.h"

namespace emu {

namespace {

// Stores keys and values as records linked by index and answers lookups by path, name or position.
// A path is split into parts that child resolves one at a time, scanning the sibling list or, for
// a large family, probing the slot table. New entries are linked into the owner's list first and
// indexed after; removal unindexes first, because the table compares an entry through its record's
// owner and name. Value data sits in a byte pool that setValue fills and sometimes repacks. Root
// ids follow the order of this array.
const uintptr_t kRootHandles[Registry::Impl::kRoots] = {0x80000000u, 0x80000001u, 0x80000002u,
                                                        0x80000003u, 0x80000005u, 0x80000006u};

// FNV-1a over the owner and the ASCII-folded name, as names compare.
uint32_t nameHash(uint32_t owner, bool value, std::string_view name) {
  // The value flag changes the seed, so a key and a value with the same name under the same owner
  // usually start probing at different slots.
  uint32_t h = 2166136261u ^ (value ? 0x9e3779b9u : 0);
  for (int i = 0; i < 4; ++i) h = (h ^ ((owner >> (8 * i)) & 0xff)) * 16777619u;
  for (char c : name) h = (h ^ static_cast<uint8_t>(asciiLower(c))) * 16777619u;
  return h;
}

}  // namespace

Registry::Impl::Impl() {
  keys.reserve(64);
  for (uintptr_t handle : kRootHandles) {
    RegKey key;
    std::string_view text = rootName(reinterpret_cast<HKEY>(handle));
    key.nameSize = static_cast<uint32_t>(text.size());
    key.nameOffset = addName(text);
    keys.push_back(key);
  }
}

KeyId Registry::Impl::root(HKEY key) const {
  for (KeyId i = 0; i < kRoots; ++i)
    if (kRootHandles[i] == reinterpret_cast<uintptr_t>(key)) return i;
  return kNone;
}

uint32_t Registry::Impl::addName(std::string_view text) {
  // The pool only grows at its end, so offsets handed out earlier stay valid, but an append may
  // move the characters and invalidate views into them.
  uint32_t offset = static_cast<uint32_t>(names.size());
  names.append(text.data(), text.size());
  return offset;
}

// ---- the index -----------------------------------------------------------------

uint32_t Registry::Impl::ownerOf(uint32_t ref) const {
  return (ref & kValueBit) ? values[ref & ~kValueBit].key : keys[ref].parent;
}

std::string_view Registry::Impl::nameOfRef(uint32_t ref) const {
  return (ref & kValueBit) ? name(values[ref & ~kValueBit]) : name(keys[ref]);
}

// The slot holding the entry, or the empty slot that ends its probe.
size_t Registry::Impl::findSlot(uint32_t hash, uint32_t owner, bool value, std::string_view text) const {
  // The size is a power of two, so the mask does the wrapping. The table must not be empty here;
  // callers get this far only after index() has allocated it, or after checking.
  size_t mask = slots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots[i];
    // The probe is sure to end, since index() keeps at least half of the slots empty.
    if (slot.ref == kEmpty) return i;
    // The kRemoved test has to precede ownerOf: that marker has kValueBit set and would be taken
    // for a value index.
    if (slot.ref != kRemoved && slot.hash == hash && ((slot.ref & kValueBit) != 0) == value &&
        ownerOf(slot.ref) == owner && equalsNoCase(nameOfRef(slot.ref), text)) {
      return i;
    }
  }
}

void Registry::Impl::grow() {
  std::vector<Slot> old;
  old.swap(slots);
  size_t live = 0;
  // Removed slots are not carried over, so a rebuild can keep or even shrink the size. With 128
  // used slots, 64 of them live, 64 * 4 = 256 keeps 256; with all 128 live the table becomes 512.
  for (const Slot& slot : old) live += slot.ref != kEmpty && slot.ref != kRemoved;
  size_t size = 256;
  while (size < live * 4) size *= 2;
  slots.assign(size, Slot{});
  slotsUsed = 0;
  size_t mask = slots.size() - 1;
  for (const Slot& slot : old) {
    if (slot.ref == kEmpty || slot.ref == kRemoved) continue;
    // The stored hash is enough to place the entry again, without reading its name.
    size_t i = slot.hash & mask;
    while (slots[i].ref != kEmpty) i = (i + 1) & mask;
    slots[i] = slot;
    ++slotsUsed;
  }
}

void Registry::Impl::index(uint32_t ref, uint32_t owner, std::string_view text) {
  // Removed slots count as used because they lengthen probes just as live ones do. An empty table
  // also grows here, as 2 > 0.
  if ((slotsUsed + 1) * 2 > slots.size()) grow();
  uint32_t hash = nameHash(owner, (ref & kValueBit) != 0, text);
  size_t mask = slots.size() - 1;
  size_t i = hash & mask;
  while (slots[i].ref != kEmpty) i = (i + 1) & mask;
  slots[i] = Slot{hash, ref};
  ++slotsUsed;
}

void Registry::Impl::unindex(uint32_t ref, uint32_t owner, std::string_view text) {
  if (slots.empty()) return;
  size_t i = findSlot(nameHash(owner, (ref & kValueBit) != 0, text), owner, (ref & kValueBit) != 0, text);
  // The slot is marked rather than emptied, since an empty slot would end the probe for entries
  // that were placed beyond it.
  if (slots[i].ref == ref) slots[i].ref = kRemoved;
}

// ---- keys ------------------------------------------------------------------------

KeyId Registry::Impl::child(KeyId parent, std::string_view text) const {
  if (!valid(parent)) return kNone;
  if (!keys[parent].childrenIndexed) {
    for (KeyId c = keys[parent].firstChild; c != kNone; c = keys[c].next)
      if (equalsNoCase(name(keys[c]), text)) return c;
    return kNone;
  }
  size_t i = findSlot(nameHash(parent, false, text), parent, false, text);
  return slots[i].ref == kEmpty ? kNone : slots[i].ref;
}

// Appends without looking for an existing child of that name, so the caller checks first, as
// create does. The parent must be valid.
KeyId Registry::Impl::addChild(KeyId parent, std::string_view text) {
  KeyId id = static_cast<KeyId>(keys.size());
  RegKey key;
  key.nameSize = static_cast<uint32_t>(text.size());
  key.nameOffset = addName(text);
  key.parent = parent;
  key.previous = keys[parent].lastChild;
  keys.push_back(key);
  // Taken only after push_back, which may reallocate the array.
  RegKey& up = keys[parent];
  if (up.lastChild == kNone)
    up.firstChild = id;
  else
    keys[up.lastChild].next = id;
  up.lastChild = id;
  ++up.childCount;
  if (up.childrenIndexed) {
    index(id, parent, text);
  } else if (up.childCount > kListed) {
    // Reached by the ninth child: all nine are indexed, the new one included, as it is already
    // linked. The flag stays set if the count later drops.
    keys[parent].childrenIndexed = true;
    for (KeyId c = keys[parent].firstChild; c != kNone; c = keys[c].next) index(c, parent, name(keys[c]));
  }
  cursor = Cursor{};
  return id;
}

// An empty path gives `from` itself, provided that is a valid key.
KeyId Registry::Impl::find(KeyId from, std::string_view path) const {
  KeyId key = from;
  size_t at = 0;
  for (std::string_view part = nextPathPart(path, at); key != kNone && !part.empty(); part = nextPathPart(path, at))
    key = child(key, part);
  return valid(key) ? key : kNone;
}

// Reuses the parts that exist and adds the rest: with A present, A\B\C adds only B and C.
KeyId Registry::Impl::create(KeyId from, std::string_view path) {
  if (!valid(from)) return kNone;
  KeyId key = from;
  size_t at = 0;
  for (std::string_view part = nextPathPart(path, at); !part.empty(); part = nextPathPart(path, at)) {
    KeyId next = child(key, part);
    key = next != kNone ? next : addChild(key, part);
  }
  return key;
}

bool Registry::Impl::detach(KeyId id) {
  // Roots and keys already detached have no parent, so both are refused.
  if (!valid(id) || keys[id].parent == kNone) return false;
  RegKey& key = keys[id];
  RegKey& up = keys[key.parent];
  // Must come before the parent is cleared below, because findSlot matches the entry by its
  // current owner.
  if (up.childrenIndexed) unindex(id, key.parent, name(key));
  if (key.previous == kNone)
    up.firstChild = key.next;
  else
    keys[key.previous].next = key.next;
  if (key.next == kNone)
    up.lastChild = key.previous;
  else
    keys[key.next].previous = key.previous;
  --up.childCount;
  key.parent = key.next = key.previous = kNone;
  key.detached = true;
  // The remembered child may be this one, or one whose position has just shifted.
  cursor = Cursor{};
  return true;
}

KeyId Registry::Impl::childAt(KeyId parent, uint32_t position) {
  if (!valid(parent) || position >= keys[parent].childCount) return kNone;
  KeyId at = keys[parent].firstChild;
  uint32_t i = 0;
  // Going forward continues from the last answer: position 5 after 4 follows one link. An earlier
  // position starts again from the first child.
  if (cursor.parent == parent && cursor.index <= position) {
    at = cursor.child;
    i = cursor.index;
  }
  for (; i < position; ++i) at = keys[at].next;
  cursor = Cursor{parent, position, at};
  return at;
}

// ---- values ----------------------------------------------------------------------

ValueId Registry::Impl::findValue(KeyId key, std::string_view text) const {
  if (!valid(key)) return kNone;
  if (!keys[key].valuesIndexed) {
    for (ValueId v = keys[key].firstValue; v != kNone; v = values[v].next)
      if (equalsNoCase(name(values[v]), text)) return v;
    return kNone;
  }
  size_t i = findSlot(nameHash(key, true, text), key, true, text);
  // kEmpty is tested before the bit is stripped; afterwards it would be 0x7fffffff and no longer
  // look like a miss.
  return slots[i].ref == kEmpty ? kNone : slots[i].ref & ~kValueBit;
}

// The value's slot, made (last in the key's order) when missing.
ValueId Registry::Impl::valueSlot(KeyId key, std::string_view text) {
  // The key must be valid, as it is used as an index below without a further check.
  ValueId id = findValue(key, text);
  if (id != kNone) return id;
  RegValue value;
  if (freeValues != kNone) {
    // A deleted value's slot, and its name's room when the name fits.
    id = freeValues;
    freeValues = values[id].next;
    value.nameOffset = values[id].nameOffset;
    // The room is the previous name's length, not the largest ever held: once a four-letter name
    // replaces an eight-letter one, only four letters fit next time.
    if (text.size() <= values[id].nameSize)
      std::copy(text.begin(), text.end(), names.begin() + value.nameOffset);
    else
      value.nameOffset = addName(text);
  } else {
    id = static_cast<ValueId>(values.size());
    value.nameOffset = addName(text);
    values.emplace_back();
  }
  value.nameSize = static_cast<uint32_t>(text.size());
  value.key = key;
  value.previous = keys[key].lastValue;
  // Overwrites the whole record, so nothing of a deleted value's type, source or capacity carries
  // over.
  values[id] = value;
  RegKey& owner = keys[key];
  if (owner.lastValue == kNone)
    owner.firstValue = id;
  else
    values[owner.lastValue].next = id;
  owner.lastValue = id;
  ++owner.valueCount;
  if (owner.valuesIndexed) {
    index(id | kValueBit, key, text);
  } else if (owner.valueCount > kListed) {
    keys[key].valuesIndexed = true;
    for (ValueId v = keys[key].firstValue; v != kNone; v = values[v].next) index(v | kValueBit, key, name(values[v]));
  }
  return id;
}

void Registry::Impl::releaseData(RegValue& value) {
  // Raw values own no pool bytes. Zeroing the capacity below keeps a second release from counting
  // the same bytes twice.
  if (!value.raw()) deadBytes += value.capacity;
  value.source = kNone;
  value.capacity = 0;
  value.size = 0;
}

void Registry::Impl::compactBytes() {
  std::vector<uint8_t> packed;
  packed.reserve(bytes.size() - deadBytes);
  for (RegValue& value : values) {
    if (value.raw() || value.key == kNone) continue;
    uint32_t offset = static_cast<uint32_t>(packed.size());
    // Copies the size, not the capacity, so slack left by shorter rewrites goes too. Offsets held
    // outside the records become stale.
    packed.insert(packed.end(), bytes.begin() + value.offset, bytes.begin() + value.offset + value.size);
    value.offset = offset;
    value.capacity = value.size;
  }
  bytes.swap(packed);
  deadBytes = 0;
}

void Registry::Impl::setValue(KeyId key, std::string_view text, DWORD type, const uint8_t* data, size_t size) {
  // The reference stays good to the end, as nothing after valueSlot adds to `values`. `data` must
  // not point into `bytes`, which may move before the copy.
  RegValue& value = values[valueSlot(key, text)];
  value.type = type;
  // Data that fits is overwritten in place and the capacity kept, so a value going from 8 bytes to
  // 4 and back needs no new room.
  if (value.raw() || value.capacity < size) {
    releaseData(value);
    // Both limits must be passed: 5000 dead bytes out of 9000 trigger a repack, 5000 out of 12000
    // do not. The value was released first, so its old bytes are not kept.
    if (deadBytes > 4096 && deadBytes * 2 > bytes.size()) compactBytes();
    value.offset = static_cast<uint32_t>(bytes.size());
    value.capacity = static_cast<uint32_t>(size);
    bytes.resize(bytes.size() + size);
  }
  value.size = static_cast<uint32_t>(size);
  if (size) memcpy(bytes.data() + value.offset, data, size);
}

void Registry::Impl::setRawValue(KeyId key, std::string_view text, DWORD type, uint32_t size, uint32_t source,
                                 uint32_t offset, uint32_t end) {
  RegValue& value = values[valueSlot(key, text)];
  // Has to run while `source` still describes the old data, since that decides whether pool bytes
  // become dead.
  releaseData(value);
  value.type = type;
  value.size = size;
  value.source = source;
  value.offset = offset;
  value.end = end;
}

bool Registry::Impl::removeValue(KeyId key, std::string_view text) {
  ValueId id = findValue(key, text);
  if (id == kNone) return false;
  RegValue& value = values[id];
  RegKey& owner = keys[key];
  if (owner.valuesIndexed) unindex(id | kValueBit, key, name(value));
  --owner.valueCount;
  if (value.previous == kNone)
    owner.firstValue = value.next;
  else
    values[value.previous].next = value.next;
  if (value.next == kNone)
    owner.lastValue = value.previous;
  else
    values[value.next].previous = value.previous;
  releaseData(value);
  // Clearing the key makes compactBytes skip this record. The name's offset and size are left for
  // valueSlot to reuse.
  value.key = value.previous = kNone;
  // `next` changes meaning here from sibling to free chain, so the neighbours had to be relinked
  // before this.
  value.next = freeValues;
  freeValues = id;
  return true;
}

void Registry::Impl::valueData(const RegValue& value, std::vector<uint8_t>& out) const {
  out.clear();
  if (!value.raw()) {
    out.assign(bytes.begin() + value.offset, bytes.begin() + value.offset + value.size);
    return;
  }
  std::string line;
  joinRegedit4Lines(std::string_view(*sources[value.source]).substr(value.offset, value.end - value.offset), line);
  DWORD type;
  uint32_t size;
  std::string error;
  out.reserve(value.size);
  // The type and length were recorded when the value was stored, so the ones parsed here are
  // dropped.
  parseRegedit4Data(line, type, size, &out, &error);
}

void Registry::Impl::copyValueData(const RegValue& value, uint8_t* out) const {
  if (!value.raw()) {
    std::copy_n(bytes.begin() + value.offset, value.size, out);
    return;
  }
  std::vector<uint8_t> decoded;
  valueData(value, decoded);
  // Relies on the decoded length matching the recorded size.
  std::copy_n(decoded.begin(), value.size, out);
}

RegistryValue Registry::Impl::valueOf(ValueId id) const {
  RegistryValue result;
  result.type = values[id].type;
  valueData(values[id], result.data);
  return result;
}

}  // namespace emu
