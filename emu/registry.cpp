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

// ---- the tree ----------------------------------------------------------------

RegNode* RegNode::child(std::string_view childName) const {
  for (const auto& c : children)
    if (equalsNoCase(c->name, childName)) return c.get();
  return nullptr;
}

RegNode* RegNode::addChild(const std::string& childName) {
  auto node = std::make_shared<RegNode>();
  node->name = childName;
  node->parent = shared_from_this();
  children.push_back(node);
  return node.get();
}

RegistryValue* RegNode::findValue(const std::string& valueName) {
  for (auto& v : values)
    if (equalsNoCase(v.first, valueName)) return &v.second;
  return nullptr;
}

void RegNode::setValue(const std::string& valueName, RegistryValue value) {
  if (RegistryValue* existing = findValue(valueName)) {
    *existing = std::move(value);
    return;
  }
  values.emplace_back(valueName, std::move(value));
}

bool RegNode::removeValue(const std::string& valueName) {
  for (auto it = values.begin(); it != values.end(); ++it)
    if (equalsNoCase(it->first, valueName)) {
      values.erase(it);
      return true;
    }
  return false;
}

bool RegNode::removeChild(const std::string& childName) {
  for (auto it = children.begin(); it != children.end(); ++it)
    if (equalsNoCase((*it)->name, childName)) {
      (*it)->parent.reset();
      children.erase(it);
      return true;
    }
  return false;
}

std::string_view nextPathPart(std::string_view path, size_t& start) {
  while (start < path.size() && path[start] == '\\') ++start;
  size_t end = start;
  while (end < path.size() && path[end] != '\\') ++end;
  std::string_view part = path.substr(start, end - start);
  start = end;
  return part;
}

std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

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

RegNode* Registry::Impl::root(HKEY key) const {
  auto it = roots.find(reinterpret_cast<uintptr_t>(key));
  return it == roots.end() ? nullptr : it->second.get();
}

RegNode* Registry::Impl::find(RegNode* from, std::string_view path) {
  RegNode* node = from;
  size_t at = 0;
  for (std::string_view part = nextPathPart(path, at); node && !part.empty(); part = nextPathPart(path, at)) {
    node = node->child(part);
  }
  return node;
}

RegNode* Registry::Impl::create(RegNode* from, std::string_view path) {
  RegNode* node = from;
  size_t at = 0;
  for (std::string_view part = nextPathPart(path, at); !part.empty(); part = nextPathPart(path, at)) {
    RegNode* next = node->child(part);
    node = next ? next : node->addChild(std::string(part));
  }
  return node;
}

bool Registry::Impl::detach(RegNode* node) {
  if (!node) return false;
  std::shared_ptr<RegNode> parent = node->parent.lock();
  return parent && parent->removeChild(node->name);
}

// ---- test-side helpers ---------------------------------------------------------

Registry::Registry() : impl_(new Impl) {
  for (uintptr_t root : {0x80000000u, 0x80000001u, 0x80000002u, 0x80000003u, 0x80000005u,
                         0x80000006u}) {
    auto node = std::make_shared<RegNode>();
    node->name = rootName(reinterpret_cast<HKEY>(root));
    impl_->roots[root] = node;
  }
}

Registry::Registry(const Registry& other) : impl_(new Impl) { *this = other; }

namespace {
void copyTree(const RegNode& from, RegNode& to) {
  to.values = from.values;
  to.children.reserve(from.children.size());
  for (const auto& child : from.children) copyTree(*child, *to.addChild(child->name));
}
}  // namespace

Registry& Registry::operator=(const Registry& other) {
  if (this == &other) return *this;
  impl_->roots.clear();
  for (const auto& [key, root] : other.impl_->roots) {
    auto copy = std::make_shared<RegNode>();
    copy->name = root->name;
    copyTree(*root, *copy);
    impl_->roots[key] = copy;
  }
  return *this;
}

Registry::~Registry() = default;

void Registry::createKey(HKEY root, const std::string& path) {
  if (RegNode* r = impl_->root(root)) Impl::create(r, path);
}

bool Registry::deleteKey(HKEY root, const std::string& path) {
  return Impl::detach(Impl::find(impl_->root(root), path));
}

bool Registry::keyExists(HKEY root, const std::string& path) const {
  return Impl::find(impl_->root(root), path) != nullptr;
}

std::vector<std::string> Registry::subkeys(HKEY root, const std::string& path) const {
  std::vector<std::string> names;
  if (RegNode* node = Impl::find(impl_->root(root), path))
    for (const auto& c : node->children) names.push_back(c->name);
  return names;
}

std::vector<std::string> Registry::valueNames(HKEY root, const std::string& path) const {
  std::vector<std::string> names;
  if (RegNode* node = Impl::find(impl_->root(root), path))
    for (const auto& v : node->values) names.push_back(v.first);
  return names;
}

void Registry::setValue(HKEY root, const std::string& path, const std::string& name, DWORD type,
                        std::vector<uint8_t> data) {
  RegNode* r = impl_->root(root);
  if (!r) return;
  Impl::create(r, path)->setValue(name, RegistryValue{type, std::move(data)});
}

void Registry::setText(HKEY root, const std::string& path, const std::string& name,
                       const std::string& text) {
  std::vector<uint8_t> data(text.begin(), text.end());
  data.push_back(0);
  setValue(root, path, name, REG_SZ, std::move(data));
}

void Registry::setDword(HKEY root, const std::string& path, const std::string& name, DWORD value) {
  setValue(root, path, name, REG_DWORD,
           {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)});
}

void Registry::setBinary(HKEY root, const std::string& path, const std::string& name,
                         std::vector<uint8_t> data) {
  setValue(root, path, name, REG_BINARY, std::move(data));
}

bool Registry::deleteValue(HKEY root, const std::string& path, const std::string& name) {
  RegNode* node = Impl::find(impl_->root(root), path);
  return node && node->removeValue(name);
}

std::optional<RegistryValue> Registry::value(HKEY root, const std::string& path,
                                             const std::string& name) const {
  RegNode* node = Impl::find(impl_->root(root), path);
  if (!node) return std::nullopt;
  RegistryValue* v = node->findValue(name);
  if (!v) return std::nullopt;
  return *v;
}

bool Registry::valueExists(HKEY root, const std::string& path, const std::string& name) const {
  return value(root, path, name).has_value();
}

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
  return "REG_?";
}

static void dumpNode(std::ostringstream& out, const RegNode& node, const std::string& path) {
  out << "[" << path << "]\n";
  for (const auto& v : node.values) {
    out << "  \"" << (v.first.empty() ? "@" : v.first) << "\" " << typeName(v.second.type) << " "
        << v.second.data.size() << " bytes";
    if (v.second.type == REG_SZ || v.second.type == REG_EXPAND_SZ)
      out << " \"" << v.second.text() << "\"";
    else if (v.second.type == REG_DWORD)
      out << " " << v.second.dword();
    out << "\n";
  }
  for (const auto& c : node.children) dumpNode(out, *c, path + "\\" + c->name);
}

std::string Registry::dump(HKEY root, const std::string& path) const {
  RegNode* node = Impl::find(impl_->root(root), path);
  if (!node) return "(no key)\n";
  std::ostringstream out;
  const char* name = rootName(root);
  dumpNode(out, *node, std::string(name ? name : "?") + (path.empty() ? "" : "\\" + path));
  return out.str();
}

// ---- handles -------------------------------------------------------------------

RegNode* Machine::Impl::keyNode(HKEY key) {
  if (RegNode* root = registry.impl().root(key)) return root;
  auto it = keys.find(reinterpret_cast<uintptr_t>(key));
  return it == keys.end() ? nullptr : it->second.node.get();
}

std::string Machine::Impl::keyText(HKEY key) const {
  if (const char* name = rootName(key)) return name;
  auto it = keys.find(reinterpret_cast<uintptr_t>(key));
  if (it != keys.end()) return it->second.path;
  return hexNumber(reinterpret_cast<uintptr_t>(key));
}

namespace {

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

bool noPathParts(const char* path) {
  size_t at = 0;
  return nextPathPart(path ? path : "", at).empty();
}

std::string valueNameText(const char* name) {
  return quoted(name);
}

std::string nameOf(const char* name) { return name ? std::string(name, boundedLength(name, 16383)) : ""; }

// Opens (or with create, creates) `subKey` below `key` into `result`.
LONG openKey(const char* function, HKEY key, LPCSTR subKey, PHKEY result, bool create,
             LPDWORD disposition, const std::string& extra) {
  EmulatedCall call(function);
  Machine::Impl& m = call.machine;
  std::string args = call.recording() ? std::string(m.keyText(key) + "," + quoted(subKey) + extra) : std::string();
  auto finish = [&](LONG rc) {
    call.log(args, std::to_string(rc));
    return rc;
  };
  if (result) *result = nullptr;
  if (call.fails()) return finish(call.codeOr(create ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND));
  if (!result) return finish(ERROR_INVALID_PARAMETER);
  RegNode* base = m.keyNode(key);
  if (!base) return finish(ERROR_INVALID_HANDLE);
  std::string path = joinPath(m.keyText(key), subKey);
  RegNode* node = Registry::Impl::find(base, subKey ? subKey : "");
  if (disposition) *disposition = node ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  if (!node && create) node = Registry::Impl::create(base, subKey ? subKey : "");
  if (!node) return finish(ERROR_FILE_NOT_FOUND);
  // The predefined root itself is answered as the root, which is not counted.
  if (rootName(key) && noPathParts(subKey)) {
    *result = key;
    return finish(ERROR_SUCCESS);
  }
  uintptr_t handle = m.newHandle();
  m.keys[handle] = KeyHandle{node->shared_from_this(), path};
  *result = reinterpret_cast<HKEY>(handle);
  return finish(ERROR_SUCCESS);
}

}  // namespace
}  // namespace emu

using namespace emu;

extern "C" {

LONG WINAPI EMU_NAME(RegOpenKeyA)(HKEY key, LPCSTR subKey, PHKEY result) {
  return openKey("RegOpenKeyA", key, subKey, result, false, nullptr, "");
}

LONG WINAPI EMU_NAME(RegOpenKeyExA)(HKEY key, LPCSTR subKey, DWORD options, REGSAM sam, PHKEY result) {
  (void)options;
  return openKey("RegOpenKeyExA", key, subKey, result, false, nullptr, "," + hexNumber(sam));
}

LONG WINAPI EMU_NAME(RegCreateKeyA)(HKEY key, LPCSTR subKey, PHKEY result) {
  return openKey("RegCreateKeyA", key, subKey, result, true, nullptr, "");
}

LONG WINAPI EMU_NAME(RegCreateKeyExA)(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                            REGSAM sam, LPSECURITY_ATTRIBUTES security, PHKEY result,
                            LPDWORD disposition) {
  (void)reserved, (void)keyClass, (void)options, (void)security;
  return openKey("RegCreateKeyExA", key, subKey, result, true, disposition, "," + hexNumber(sam));
}

LONG WINAPI EMU_NAME(RegCloseKey)(HKEY key) {
  EmulatedCall call("RegCloseKey");
  Machine::Impl& m = call.machine;
  std::string args = call.recording() ? std::string(m.keyText(key)) : std::string();
  LONG rc;
  if (call.fails())
    rc = call.codeOr(ERROR_INVALID_HANDLE);
  else if (rootName(key))
    rc = ERROR_SUCCESS;
  else if (m.keys.erase(reinterpret_cast<uintptr_t>(key)))
    rc = ERROR_SUCCESS;
  else
    rc = ERROR_INVALID_HANDLE;
  call.log(args, std::to_string(rc));
  return rc;
}

LONG WINAPI EMU_NAME(RegQueryValueExA)(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type,
                             LPBYTE data, LPDWORD dataSize) {
  (void)reserved;
  EmulatedCall call("RegQueryValueExA");
  Machine::Impl& m = call.machine;
  std::string args = call.recording() ? std::string(m.keyText(key) + "," + valueNameText(valueName) + "," +
                     (dataSize ? std::to_string(*dataSize) : std::string("null"))) : std::string();
  auto finish = [&](LONG rc) {
    call.log(args, std::to_string(rc));
    return rc;
  };
  if (call.fails()) return finish(call.codeOr(ERROR_FILE_NOT_FOUND));
  RegNode* node = m.keyNode(key);
  if (!node) return finish(ERROR_INVALID_HANDLE);
  if (data && !dataSize) return finish(ERROR_INVALID_PARAMETER);
  RegistryValue* value = node->findValue(nameOf(valueName));
  if (!value) return finish(ERROR_FILE_NOT_FOUND);
  if (type) *type = value->type;
  DWORD size = static_cast<DWORD>(value->data.size());
  if (!data) {
    if (dataSize) *dataSize = size;
    return finish(ERROR_SUCCESS);
  }
  if (*dataSize < size) {
    *dataSize = size;
    return finish(ERROR_MORE_DATA);
  }
  for (DWORD i = 0; i < size; ++i) data[i] = value->data[i];
  *dataSize = size;
  return finish(ERROR_SUCCESS);
}

LONG WINAPI EMU_NAME(RegSetValueExA)(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type,
                           const BYTE* data, DWORD dataSize) {
  (void)reserved;
  EmulatedCall call("RegSetValueExA");
  Machine::Impl& m = call.machine;
  std::string typeText = type == REG_SZ ? "REG_SZ" : type == REG_BINARY ? "REG_BINARY"
                         : type == REG_DWORD ? "REG_DWORD" : std::to_string(type);
  std::string args = call.recording() ? std::string(m.keyText(key) + "," + valueNameText(valueName) + "," + typeText + "," +
                     std::to_string(dataSize)) : std::string();
  auto finish = [&](LONG rc) {
    call.log(args, std::to_string(rc));
    return rc;
  };
  if (call.fails()) return finish(call.codeOr(ERROR_ACCESS_DENIED));
  RegNode* node = m.keyNode(key);
  if (!node) return finish(ERROR_INVALID_HANDLE);
  if (!data && dataSize) return finish(ERROR_INVALID_PARAMETER);
  RegistryValue value;
  value.type = type;
  if (dataSize) value.data.assign(data, data + dataSize);
  node->setValue(nameOf(valueName), std::move(value));
  return finish(ERROR_SUCCESS);
}

LONG WINAPI EMU_NAME(RegDeleteValueA)(HKEY key, LPCSTR valueName) {
  EmulatedCall call("RegDeleteValueA");
  Machine::Impl& m = call.machine;
  std::string args = call.recording() ? std::string(m.keyText(key) + "," + valueNameText(valueName)) : std::string();
  LONG rc;
  RegNode* node = m.keyNode(key);
  if (call.fails())
    rc = call.codeOr(ERROR_FILE_NOT_FOUND);
  else if (!node)
    rc = ERROR_INVALID_HANDLE;
  else
    rc = node->removeValue(nameOf(valueName)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  call.log(args, std::to_string(rc));
  return rc;
}

LONG WINAPI EMU_NAME(RegDeleteKeyA)(HKEY key, LPCSTR subKey) {
  EmulatedCall call("RegDeleteKeyA");
  Machine::Impl& m = call.machine;
  std::string args = call.recording() ? std::string(m.keyText(key) + "," + quoted(subKey)) : std::string();
  LONG rc;
  RegNode* base = m.keyNode(key);
  if (call.fails()) {
    rc = call.codeOr(ERROR_ACCESS_DENIED);
  } else if (!base) {
    rc = ERROR_INVALID_HANDLE;
  } else if (noPathParts(subKey)) {
    rc = ERROR_INVALID_PARAMETER;
  } else {
    RegNode* node = Registry::Impl::find(base, subKey);
    rc = Registry::Impl::detach(node) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  }
  call.log(args, std::to_string(rc));
  return rc;
}

LONG WINAPI EMU_NAME(RegEnumKeyA)(HKEY key, DWORD index, LPSTR name, DWORD nameSize) {
  EmulatedCall call("RegEnumKeyA");
  Machine::Impl& m = call.machine;
  std::string args = call.recording() ? std::string(m.keyText(key) + "," + std::to_string(index) + "," + std::to_string(nameSize)) : std::string();
  LONG rc;
  RegNode* node = m.keyNode(key);
  if (call.fails()) {
    rc = call.codeOr(ERROR_NO_MORE_ITEMS);
  } else if (!node) {
    rc = ERROR_INVALID_HANDLE;
  } else if (!name) {
    rc = ERROR_INVALID_PARAMETER;
  } else if (index >= node->children.size()) {
    rc = ERROR_NO_MORE_ITEMS;
  } else {
    const std::string& childName = node->children[index]->name;
    if (childName.size() + 1 > nameSize) {
      rc = ERROR_MORE_DATA;
    } else {
      copyText(name, nameSize, childName);
      rc = ERROR_SUCCESS;
    }
  }
  call.log(args, std::to_string(rc));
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
  RegNode* node = m.keyNode(key);
  if (call.fails()) {
    rc = call.codeOr(ERROR_NO_MORE_ITEMS);
  } else if (!node) {
    rc = ERROR_INVALID_HANDLE;
  } else if (!name || !nameSize) {
    rc = ERROR_INVALID_PARAMETER;
  } else if (index >= node->children.size()) {
    rc = ERROR_NO_MORE_ITEMS;
  } else {
    const std::string& childName = node->children[index]->name;
    if (childName.size() + 1 > *nameSize) {
      rc = ERROR_MORE_DATA;
    } else {
      copyText(name, *nameSize, childName);
      *nameSize = static_cast<DWORD>(childName.size());
      if (keyClass && classSize && *classSize) keyClass[0] = 0;
      if (classSize) *classSize = 0;
      if (lastWrite) *lastWrite = FILETIME{0, 0};
      rc = ERROR_SUCCESS;
    }
  }
  call.log(args, std::to_string(rc));
  return rc;
}

}  // extern "C"
