// The registry: the tree, its test-side helpers and the advapi32 functions.
//
// Windows 9x behaviour kept here: names compare without regard to case and
// keep their first spelling; values hold exactly the bytes and length given
// (REG_SZ included); RegDeleteKeyA removes a key with everything below it;
// subkeys enumerate in creation order. A handle to a key that is deleted
// stays valid and refers to the detached key.
#include <sstream>

#include "machine_impl.h"

namespace emu {

// ---- paths --------------------------------------------------------------------

std::string_view nextPathPart(std::string_view path, size_t& start) {
  while (start < path.size() && path[start] == '\\') ++start;
  // Leading backslashes are skipped above, so doubled or leading ones never produce an empty part
  // in the middle of a path.
  size_t end = start;
  while (end < path.size() && path[end] != '\\') ++end;
  std::string_view part = path.substr(start, end - start);
  // `start` is left on the separator or at the end, ready for the next call. For `A\B` the calls
  // give `A` with start 1, `B` with start 3, then an empty part. An empty part therefore means the
  // path is used up, and callers loop until they see one.
  start = end;
  return part;
}

// Doubles as the test for a predefined root: a handle that matches no case gives null, and
// openKey, keyText and RegCloseKey branch on that.
const char* rootName(HKEY key) {
  switch (reinterpret_cast<uintptr_t>(key)) {
    case 0x80000000u: return "HKCR";
    case 0x80000001u: return "HKCU";
    case 0x80000002u: return "HKLM";
    case 0x80000003u: return "HKU";
    case 0x80000005u: return "HKCC";
    case 0x80000006u: return "HKDD";
  }
  return nullptr;
}

// ---- test-side helpers ---------------------------------------------------------

Registry::Registry() : impl_(new Impl) {}

Registry::~Registry() = default;

// Copies the other's Impl into a new one instead of sharing the pointer, so a test can keep a copy
// while the original goes on changing.
Registry::Registry(const Registry& other) : impl_(new Impl(*other.impl_)) {}

// Assigns into the existing Impl. Handles already opened on this registry keep their node ids,
// which then index the new contents; keyNode checks for that with valid().
Registry& Registry::operator=(const Registry& other) {
  if (this != &other) *impl_ = *other.impl_;
  return *this;
}

void Registry::createKey(HKEY root, const std::string& path) { impl_->create(impl_->root(root), path); }

// The result of find goes straight to detach, kNone included, so a missing path needs no check of
// its own here.
bool Registry::deleteKey(HKEY root, const std::string& path) {
  return impl_->detach(impl_->find(impl_->root(root), path));
}

bool Registry::keyExists(HKEY root, const std::string& path) const {
  return impl_->find(impl_->root(root), path) != kNone;
}

// Gives the direct children's bare names, not paths. A missing key and a key without subkeys both
// give an empty list; keyExists tells them apart.
std::vector<std::string> Registry::subkeys(HKEY root, const std::string& path) const {
  std::vector<std::string> names;
  KeyId key = impl_->find(impl_->root(root), path);
  if (key == kNone) return names;
  names.reserve(impl_->keys[key].childCount);
  // Children form a linked list by id: firstChild starts it, next continues it and kNone ends it.
  // childCount only sizes the vector.
  for (KeyId c = impl_->keys[key].firstChild; c != kNone; c = impl_->keys[c].next)
    names.emplace_back(impl_->name(impl_->keys[c]));
  return names;
}

std::vector<std::string> Registry::valueNames(HKEY root, const std::string& path) const {
  std::vector<std::string> names;
  KeyId key = impl_->find(impl_->root(root), path);
  if (key == kNone) return names;
  for (ValueId v = impl_->keys[key].firstValue; v != kNone; v = impl_->values[v].next)
    names.emplace_back(impl_->name(impl_->values[v]));
  return names;
}

// Creates the key at `path` first if it is missing, so tests need no createKey before it. When
// create gives kNone, nothing is stored.
void Registry::setValue(HKEY root, const std::string& path, const std::string& name, DWORD type,
                        std::vector<uint8_t> data) {
  KeyId key = impl_->create(impl_->root(root), path);
  if (key != kNone) impl_->setValue(key, name, type, data.data(), data.size());
}

void Registry::setText(HKEY root, const std::string& path, const std::string& name,
                       const std::string& text) {
  std::vector<uint8_t> data(text.begin(), text.end());
  // The terminator is part of the stored data: "60" becomes 3 bytes, and RegQueryValueExA reports
  // 3 as its size.
  data.push_back(0);
  setValue(root, path, name, REG_SZ, std::move(data));
}

void Registry::setDword(HKEY root, const std::string& path, const std::string& name, DWORD value) {
  // Stored low byte first, as x86 lays out a DWORD: 0x12345678 becomes 78 56 34 12.
  setValue(root, path, name, REG_DWORD,
           {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)});
}

void Registry::setBinary(HKEY root, const std::string& path, const std::string& name,
                         std::vector<uint8_t> data) {
  setValue(root, path, name, REG_BINARY, std::move(data));
}

bool Registry::deleteValue(HKEY root, const std::string& path, const std::string& name) {
  KeyId key = impl_->find(impl_->root(root), path);
  return key != kNone && impl_->removeValue(key, name);
}

// A missing key and a missing value both give nullopt. A value with no data is still a value and
// is returned.
std::optional<RegistryValue> Registry::value(HKEY root, const std::string& path,
                                             const std::string& name) const {
  KeyId key = impl_->find(impl_->root(root), path);
  ValueId id = key == kNone ? kNone : impl_->findValue(key, name);
  if (id == kNone) return std::nullopt;
  return impl_->valueOf(id);
}

bool Registry::valueExists(HKEY root, const std::string& path, const std::string& name) const {
  KeyId key = impl_->find(impl_->root(root), path);
  return key != kNone && impl_->findValue(key, name) != kNone;
}

// The type is not checked here; nullopt means only that the value is missing.
std::optional<std::string> Registry::text(HKEY root, const std::string& path,
                                          const std::string& name) const {
  auto v = value(root, path, name);
  if (!v) return std::nullopt;
  return v->text();
}

static const char* typeName(DWORD type) {
  switch (type) {
    case REG_NONE: return "REG_NONE";
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
  }
  // Types without a case share this label, so the dump does not tell them apart.
  return "REG_?";
}

// Writes the key's values first, then each subkey in turn, depth first. `path` grows by one stored
// name per level and is only used for the heading lines.
static void dumpKey(std::ostringstream& out, const Registry::Impl& tree, KeyId key, const std::string& path) {
  out << "[" << path << "]\n";
  for (ValueId id = tree.keys[key].firstValue; id != kNone; id = tree.values[id].next) {
    std::string_view name = tree.name(tree.values[id]);
    RegistryValue v = tree.valueOf(id);
    // An empty name is the key's default value, shown as @. The byte count is the stored size, so
    // a terminator in the data is counted.
    out << "  \"" << (name.empty() ? "@" : name) << "\" " << typeName(v.type) << " " << v.data.size() << " bytes";
    if (v.type == REG_SZ || v.type == REG_EXPAND_SZ)
      out << " \"" << v.text() << "\"";
    else if (v.type == REG_DWORD)
      out << " " << v.dword();
    out << "\n";
  }
  for (KeyId c = tree.keys[key].firstChild; c != kNone; c = tree.keys[c].next)
    dumpKey(out, tree, c, path + "\\" + std::string(tree.name(tree.keys[c])));
}

std::string Registry::dump(HKEY root, const std::string& path) const {
  KeyId key = impl_->find(impl_->root(root), path);
  if (key == kNone) return "(no key)\n";
  std::ostringstream out;
  const char* name = rootName(root);
  // The first heading repeats `path` as the caller spelled it; the headings below it add the
  // stored spelling of each subkey.
  dumpKey(out, *impl_, key, std::string(name ? name : "?") + (path.empty() ? "" : "\\" + path));
  return out.str();
}

// ---- handles -------------------------------------------------------------------

KeyId Machine::Impl::keyNode(HKEY key) {
  const Registry::Impl& tree = registry.impl();
  // Predefined roots are resolved by the tree itself and never looked up in the handle table.
  // Other handles must have an entry there; a closed or unknown one gives kNone, which the API
  // functions answer with ERROR_INVALID_HANDLE.
  KeyId root = tree.root(key);
  if (root != kNone) return root;
  auto it = keys.find(reinterpret_cast<uintptr_t>(key));
  // A registry put back over the machine's may hold fewer keys than a handle names.
  return it == keys.end() || !tree.valid(it->second.node) ? kNone : it->second.node;
}

// Text for the call log. A handle that is neither a root nor open is shown as its number, so a
// call with a bad handle can still be logged.
std::string Machine::Impl::keyText(HKEY key) const {
  if (const char* name = rootName(key)) return name;
  auto it = keys.find(reinterpret_cast<uintptr_t>(key));
  if (it != keys.end()) return keyHandleText(it->second);
  return hexNumber(reinterpret_cast<uintptr_t>(key));
}

// The path the handle was opened by; without one (opened while nothing was
// recorded), the key's stored names from its root down. A deleted key has no
// way up to a root and is named from where it was cut off.
std::string Machine::Impl::keyHandleText(const KeyHandle& handle) const {
  if (!handle.path.empty()) return handle.path;
  const Registry::Impl& tree = registry.impl();
  if (!tree.valid(handle.node)) return "(no key)";
  std::vector<std::string_view> parts;
  KeyId key = handle.node;
  // Ids below kRoots are the roots themselves, so the climb stops there, or at kNone when a
  // deleted key has no parent left. Names are gathered from the leaf upwards and appended in
  // reverse below: `Desktop`, `Control Panel` becomes `\Control Panel\Desktop` after the root's
  // name.
  for (; key != kNone && key >= Registry::Impl::kRoots; key = tree.keys[key].parent)
    parts.push_back(tree.name(tree.keys[key]));
  std::string path = key == kNone ? "(deleted)" : std::string(tree.name(tree.keys[key]));
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) path.append("\\").append(*part);
  return path;
}

namespace {

// Splits and rejoins `subKey`, so extra backslashes vanish: `HKLM` with `\A\\B\` gives `HKLM\A\B`.
// A null `subKey` leaves the base alone. Parts keep the caller's spelling, not the stored one.
std::string joinPath(const std::string& base, const char* subKey) {
  std::string path = base;
  size_t at = 0;
  std::string_view parts = subKey ? subKey : "";
  for (std::string_view part = nextPathPart(parts, at); !part.empty(); part = nextPathPart(parts, at)) {
    path += '\\';
    path += part;
  }
  return path;
}

// True for null, for an empty string and for backslashes alone: the paths that name the key itself
// and nothing below it.
bool noPathParts(const char* path) {
  size_t at = 0;
  return nextPathPart(path ? path : "", at).empty();
}

std::string valueNameText(const char* name) {
  return quoted(name);
}

// Null and "" both become the empty name, which is the key's default value. The view points at the
// caller's bytes and is only good during the call.
std::string_view nameOf(const char* name) {
  return name ? std::string_view(name, boundedLength(name, 16383)) : std::string_view();
}

// Opens (or with create, creates) `subKey` below `key` into `result`.
// `sam` (null for the calls without one) is only traced.
LONG openKey(const char* function, HKEY key, LPCSTR subKey, PHKEY result, bool create,
             LPDWORD disposition, const REGSAM* sam) {
  EmulatedCall call(function);
  Machine::Impl& m = call.machine;
  std::string args = call.recording()
                         ? m.keyText(key) + "," + quoted(subKey) + (sam ? "," + hexNumber(*sam) : std::string())
                         : std::string();
  // Each return goes through here, so failures are logged with their code just like successes.
  auto finish = [&](LONG rc) {
    if (call.recording()) call.log(args, std::to_string(rc));
    return rc;
  };
  // Cleared before anything can fail, so a failed call leaves null in `*result` and not an old
  // handle.
  if (result) *result = nullptr;
  // A simulated failure comes before the argument checks and before the tree is touched, so a
  // failed create adds no key.
  if (call.fails()) return finish(call.codeOr(create ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND));
  if (!result) return finish(ERROR_INVALID_PARAMETER);
  Registry::Impl& tree = m.registry.impl();
  KeyId base = m.keyNode(key);
  if (base == kNone) return finish(ERROR_INVALID_HANDLE);
  KeyId node = tree.find(base, subKey ? subKey : "");
  // Has to stand between find and create: once create has run, `node` is set either way and a new
  // key would be reported as an existing one.
  if (disposition) *disposition = node != kNone ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  if (node == kNone && create) node = tree.create(base, subKey ? subKey : "");
  // Reached with kNone when an open finds no key, or when create could not give one.
  if (node == kNone) return finish(ERROR_FILE_NOT_FOUND);
  // The predefined root itself is answered as the root, which is not counted.
  if (rootName(key) && noPathParts(subKey)) {
    *result = key;
    // No table entry is made for a root, which is why RegCloseKey accepts root handles without
    // erasing anything.
    return finish(ERROR_SUCCESS);
  }
  std::string path = call.recording() ? joinPath(m.keyText(key), subKey) : std::string();
  uintptr_t handle = m.newHandle();
  // The entry holds the node's id, not a pointer, and keyNode resolves it again on each call.
  // Closing the handle erases this entry and leaves the key in the tree.
  m.keys[handle] = KeyHandle{node, std::move(path)};
  *result = reinterpret_cast<HKEY>(handle);
  return finish(ERROR_SUCCESS);
}

}  // namespace
}  // namespace emu

using namespace emu;

extern "C" {

LONG WINAPI EMU_NAME(RegOpenKeyA)(HKEY key, LPCSTR subKey, PHKEY result) {
  return openKey("RegOpenKeyA", key, subKey, result, false, nullptr, nullptr);
}

// `sam` sets no limits: a key opened with KEY_READ can still be written through the returned
// handle.
LONG WINAPI EMU_NAME(RegOpenKeyExA)(HKEY key, LPCSTR subKey, DWORD options, REGSAM sam, PHKEY result) {
  (void)options;
  return openKey("RegOpenKeyExA", key, subKey, result, false, nullptr, &sam);
}

// An existing key is opened and its contents kept. With no disposition argument, the caller can't
// tell which case happened.
LONG WINAPI EMU_NAME(RegCreateKeyA)(HKEY key, LPCSTR subKey, PHKEY result) {
  return openKey("RegCreateKeyA", key, subKey, result, true, nullptr, nullptr);
}

// Class, options and security are dropped, so a key asked for as volatile is stored like any
// other.
LONG WINAPI EMU_NAME(RegCreateKeyExA)(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                            REGSAM sam, LPSECURITY_ATTRIBUTES security, PHKEY result,
                            LPDWORD disposition) {
  (void)reserved, (void)keyClass, (void)options, (void)security;
  return openKey("RegCreateKeyExA", key, subKey, result, true, disposition, &sam);
}

LONG WINAPI EMU_NAME(RegCloseKey)(HKEY key) {
  EmulatedCall call("RegCloseKey");
  Machine::Impl& m = call.machine;
  // Built before the erase below, since keyText finds an open handle's path in the same table;
  // afterwards it would only have the number.
  std::string args = call.recording() ? std::string(m.keyText(key)) : std::string();
  LONG rc;
  // On a simulated failure the erase is not reached and the handle stays open. Otherwise erase
  // reports whether an entry existed, so closing the same handle twice gives ERROR_INVALID_HANDLE
  // the second time.
  if (call.fails())
    rc = call.codeOr(ERROR_INVALID_HANDLE);
  else if (rootName(key))
    rc = ERROR_SUCCESS;
  else if (m.keys.erase(reinterpret_cast<uintptr_t>(key)))
    rc = ERROR_SUCCESS;
  else
    rc = ERROR_INVALID_HANDLE;
  if (call.recording()) call.log(args, std::to_string(rc));
  return rc;
}

LONG WINAPI EMU_NAME(RegQueryValueExA)(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type,
                             LPBYTE data, LPDWORD dataSize) {
  (void)reserved;
  EmulatedCall call("RegQueryValueExA");
  Machine::Impl& m = call.machine;
  // Takes the buffer size as passed in, before `*dataSize` is overwritten with the value's size.
  std::string args = call.recording() ? std::string(m.keyText(key) + "," + valueNameText(valueName) + "," +
                     (dataSize ? std::to_string(*dataSize) : std::string("null"))) : std::string();
  auto finish = [&](LONG rc) {
    if (call.recording()) call.log(args, std::to_string(rc));
    return rc;
  };
  if (call.fails()) return finish(call.codeOr(ERROR_FILE_NOT_FOUND));
  const Registry::Impl& tree = m.registry.impl();
  KeyId node = m.keyNode(key);
  if (node == kNone) return finish(ERROR_INVALID_HANDLE);
  if (data && !dataSize) return finish(ERROR_INVALID_PARAMETER);
  ValueId id = tree.findValue(node, nameOf(valueName));
  if (id == kNone) return finish(ERROR_FILE_NOT_FOUND);
  const RegValue& value = tree.values[id];
  // Set before the size is looked at, so the type also reaches callers that only ask for the size
  // or whose buffer is too small.
  if (type) *type = value.type;
  DWORD size = value.size;
  // A null buffer is a size query. Both pointers may be null, which only tests whether the value
  // exists.
  if (!data) {
    if (dataSize) *dataSize = size;
    return finish(ERROR_SUCCESS);
  }
  // A short buffer is left untouched and the needed size is reported. For "75", stored as 3 bytes,
  // a buffer of 2 gives `*dataSize` 3 and ERROR_MORE_DATA.
  if (*dataSize < size) {
    *dataSize = size;
    return finish(ERROR_MORE_DATA);
  }
  // Copies the stored bytes as they are. No terminator is added, so a REG_SZ value stored without
  // one comes back without one.
  tree.copyValueData(value, data);
  *dataSize = size;
  return finish(ERROR_SUCCESS);
}

LONG WINAPI EMU_NAME(RegSetValueExA)(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type,
                           const BYTE* data, DWORD dataSize) {
  (void)reserved;
  EmulatedCall call("RegSetValueExA");
  Machine::Impl& m = call.machine;
  // Only for the log; a type not named here is logged as its number.
  std::string typeText = type == REG_SZ ? "REG_SZ" : type == REG_BINARY ? "REG_BINARY"
                         : type == REG_DWORD ? "REG_DWORD" : std::to_string(type);
  std::string args = call.recording() ? std::string(m.keyText(key) + "," + valueNameText(valueName) + "," + typeText + "," +
                     std::to_string(dataSize)) : std::string();
  auto finish = [&](LONG rc) {
    if (call.recording()) call.log(args, std::to_string(rc));
    return rc;
  };
  if (call.fails()) return finish(call.codeOr(ERROR_ACCESS_DENIED));
  KeyId node = m.keyNode(key);
  if (node == kNone) return finish(ERROR_INVALID_HANDLE);
  // Null data is accepted with size 0 and stores an empty value.
  if (!data && dataSize) return finish(ERROR_INVALID_PARAMETER);
  m.registry.impl().setValue(node, nameOf(valueName), type, data, dataSize);
  return finish(ERROR_SUCCESS);
}

LONG WINAPI EMU_NAME(RegDeleteValueA)(HKEY key, LPCSTR valueName) {
  EmulatedCall call("RegDeleteValueA");
  Machine::Impl& m = call.machine;
  std::string args = call.recording() ? std::string(m.keyText(key) + "," + valueNameText(valueName)) : std::string();
  LONG rc;
  // This lookup changes nothing, so it may run before the failure test. A simulated failure still
  // wins over a bad handle.
  KeyId node = m.keyNode(key);
  if (call.fails())
    rc = call.codeOr(ERROR_FILE_NOT_FOUND);
  else if (node == kNone)
    rc = ERROR_INVALID_HANDLE;
  else
    rc = m.registry.impl().removeValue(node, nameOf(valueName)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  if (call.recording()) call.log(args, std::to_string(rc));
  return rc;
}

LONG WINAPI EMU_NAME(RegDeleteKeyA)(HKEY key, LPCSTR subKey) {
  EmulatedCall call("RegDeleteKeyA");
  Machine::Impl& m = call.machine;
  std::string args = call.recording() ? std::string(m.keyText(key) + "," + quoted(subKey)) : std::string();
  LONG rc;
  KeyId base = m.keyNode(key);
  if (call.fails()) {
    rc = call.codeOr(ERROR_ACCESS_DENIED);
  } else if (base == kNone) {
    rc = ERROR_INVALID_HANDLE;
  } else if (noPathParts(subKey)) {
    // With no subkey named the target would be the base key itself, so the call is refused. This
    // also keeps null away from the find below.
    rc = ERROR_INVALID_PARAMETER;
  } else {
    Registry::Impl& tree = m.registry.impl();
    // Handles still open on the removed key keep their table entries; only the link into the tree
    // is cut.
    rc = tree.detach(tree.find(base, subKey)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  }
  if (call.recording()) call.log(args, std::to_string(rc));
  return rc;
}

LONG WINAPI EMU_NAME(RegEnumKeyA)(HKEY key, DWORD index, LPSTR name, DWORD nameSize) {
  EmulatedCall call("RegEnumKeyA");
  Machine::Impl& m = call.machine;
  std::string args = call.recording() ? std::string(m.keyText(key) + "," + std::to_string(index) + "," + std::to_string(nameSize)) : std::string();
  LONG rc;
  KeyId node = m.keyNode(key);
  // Filled inside the condition chain below, so childAt only runs once the handle and buffer have
  // passed their checks.
  KeyId child = kNone;
  if (call.fails()) {
    rc = call.codeOr(ERROR_NO_MORE_ITEMS);
  } else if (node == kNone) {
    rc = ERROR_INVALID_HANDLE;
  } else if (!name) {
    rc = ERROR_INVALID_PARAMETER;
  } else if ((child = m.registry.impl().childAt(node, index)) == kNone) {
    // The end of an enumeration: callers count `index` up until they get this code.
    rc = ERROR_NO_MORE_ITEMS;
  } else {
    std::string childName(m.registry.impl().name(m.registry.impl().keys[child]));
    // `nameSize` must cover the terminator: `Display` has 7 characters and needs 8. A smaller
    // buffer is not written to.
    if (childName.size() + 1 > nameSize) {
      rc = ERROR_MORE_DATA;
    } else {
      copyText(name, nameSize, childName);
      rc = ERROR_SUCCESS;
    }
  }
  if (call.recording()) call.log(args, std::to_string(rc));
  return rc;
}

LONG WINAPI EMU_NAME(RegEnumKeyExA)(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved,
                          LPSTR keyClass, LPDWORD classSize, FILETIME* lastWrite) {
  (void)reserved;
  EmulatedCall call("RegEnumKeyExA");
  Machine::Impl& m = call.machine;
  std::string args = call.recording() ? std::string(m.keyText(key) + "," + std::to_string(index) + "," +
                     (nameSize ? std::to_string(*nameSize) : std::string("null"))) : std::string();
  LONG rc;
  KeyId node = m.keyNode(key);
  KeyId child = kNone;
  if (call.fails()) {
    rc = call.codeOr(ERROR_NO_MORE_ITEMS);
  } else if (node == kNone) {
    rc = ERROR_INVALID_HANDLE;
  } else if (!name || !nameSize) {
    rc = ERROR_INVALID_PARAMETER;
  } else if ((child = m.registry.impl().childAt(node, index)) == kNone) {
    rc = ERROR_NO_MORE_ITEMS;
  } else {
    std::string childName(m.registry.impl().name(m.registry.impl().keys[child]));
    // The size passed in counts the terminator, but the size handed back does not: `Display` with
    // a 16 byte buffer returns 7. A caller reusing the variable must set it again before each
    // call. On ERROR_MORE_DATA it is left unchanged.
    if (childName.size() + 1 > *nameSize) {
      rc = ERROR_MORE_DATA;
    } else {
      copyText(name, *nameSize, childName);
      *nameSize = static_cast<DWORD>(childName.size());
      // Keys have no class here, so it is reported as empty. `*classSize` must be read before the
      // next line zeroes it, or the buffer would never be terminated.
      if (keyClass && classSize && *classSize) keyClass[0] = 0;
      if (classSize) *classSize = 0;
      // No write time is reported; callers always get zero.
      if (lastWrite) *lastWrite = FILETIME{0, 0};
      rc = ERROR_SUCCESS;
    }
  }
  if (call.recording()) call.log(args, std::to_string(rc));
  return rc;
}

}  // extern "C"
