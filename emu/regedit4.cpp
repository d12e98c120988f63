// REGEDIT4 reader and writer (format notes in emu/regedit4.h).
#include "emu/regedit4.h"

#include "machine_impl.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

namespace emu {

namespace {

struct RootName {
  HKEY root;
  const char* name;
};

const RootName kRootNames[] = {
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"}, {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},   {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_USERS, "HKEY_USERS"},                 {HKEY_DYN_DATA, "HKEY_DYN_DATA"},
};

// Hex data lines wrap before this column, as the registry editor's do.
constexpr size_t kWrapColumn = 76;

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// A REG_SZ that reading "text" would store exactly: the text, one terminator,
// no byte a line of text cannot carry.
bool isPlainText(const std::vector<uint8_t>& data) {
  if (data.empty() || data.back() != 0) return false;
  for (size_t i = 0; i + 1 < data.size(); ++i) {
    if (data[i] < 0x20 || data[i] == 0x7f) return false;
  }
  return true;
}

std::string hexValue(const std::string& prefix, const std::vector<uint8_t>& data,
                     const std::string& newline) {
  static const char digits[] = "0123456789abcdef";
  std::string out = prefix;
  size_t lineStart = 0;
  for (size_t i = 0; i < data.size(); ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
    if (i + 1 == data.size()) break;
    out += ',';
    if (out.size() - lineStart + 3 > kWrapColumn) {
      out += "\\" + newline + "  ";
      lineStart = out.size() - 2;
    }
  }
  return out;
}

std::string valueLine(const std::string& name, const RegistryValue& value, const std::string& newline) {
  std::string out = name.empty() ? "@=" : quoted(name) + "=";
  if (value.type == REG_SZ && isPlainText(value.data)) {
    return out + quoted(std::string(value.data.begin(), value.data.end() - 1));
  }
  if (value.type == REG_DWORD && value.data.size() == 4) {
    char text[16];
    snprintf(text, sizeof text, "dword:%08x", static_cast<unsigned>(value.dword()));
    return out + text;
  }
  if (value.type == REG_BINARY) return hexValue(out + "hex:", value.data, newline);
  char prefix[24];
  snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(value.type));
  return hexValue(out + prefix, value.data, newline);
}

// The key's section (the root itself only when it holds values), then its
// subkeys', in creation order; `section` is the name in brackets.
void writeKey(const RegNode& node, const std::string& section, bool isRoot, const std::string& newline,
              std::string& out) {
  if (!isRoot || !node.values.empty()) {
    out += "[" + section + "]" + newline;
    for (const auto& value : node.values) {
      out += valueLine(value.first, value.second, newline);
      out += newline;
    }
    out += newline;
  }
  for (const auto& child : node.children) writeKey(*child, section + "\\" + child->name, false, newline, out);
}

// --- Reading ---------------------------------------------------------------

struct Reader {
  Registry& registry;
  std::string* error;
  int lineNumber = 0;
  HKEY root = nullptr;  // the section's key; null before the first section or after [-...]
  std::string path;

  bool fail(const std::string& message) {
    if (error) *error = "line " + std::to_string(lineNumber) + ": " + message;
    return false;
  }
};

// Reads a "..." string at `pos` (which points at the opening quote),
// undoing \\ and \" escapes. Leaves `pos` after the closing quote.
bool readQuoted(const std::string& line, size_t& pos, std::string& text) {
  text.clear();
  for (++pos; pos < line.size(); ++pos) {
    char c = line[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c == '\\' && pos + 1 < line.size() && (line[pos + 1] == '\\' || line[pos + 1] == '"')) c = line[++pos];
    text += c;
  }
  return false;
}

bool readHexBytes(const std::string& text, std::vector<uint8_t>& data) {
  data.clear();
  size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    if (pos == text.size()) break;
    size_t end = pos;
    while (end < text.size() && isxdigit(static_cast<unsigned char>(text[end]))) ++end;
    if (end == pos || end - pos > 2) return false;
    data.push_back(static_cast<uint8_t>(strtoul(text.substr(pos, end - pos).c_str(), nullptr, 16)));
    pos = end;
    while (pos < text.size() && isspace(static_cast<unsigned char>(text[pos]))) ++pos;
    if (pos < text.size()) {
      if (text[pos] != ',') return false;
      ++pos;
    }
  }
  return true;
}

bool readSection(Reader& r, const std::string& line) {
  if (line.back() != ']') return r.fail("section header without ']'");
  std::string name = line.substr(1, line.size() - 2);
  bool remove = !name.empty() && name[0] == '-';
  if (remove) name.erase(0, 1);
  size_t slash = name.find('\\');
  HKEY root = registryRootFromName(name.substr(0, slash));
  if (!root) return r.fail("unknown root key in [" + name + "]");
  std::string path = slash == std::string::npos ? "" : name.substr(slash + 1);
  if (remove) {
    r.registry.deleteKey(root, path);
    r.root = nullptr;
    return true;
  }
  if (!path.empty()) r.registry.createKey(root, path);
  r.root = root;
  r.path = path;
  return true;
}

bool readValue(Reader& r, const std::string& line) {
  if (!r.root) return r.fail("value outside a section");
  std::string name;
  size_t pos = 0;
  if (line[0] == '@') {
    pos = 1;
  } else if (!readQuoted(line, pos, name)) {
    return r.fail("value name without closing quote");
  }
  if (pos >= line.size() || line[pos] != '=') return r.fail("'=' expected after the value name");
  std::string data = line.substr(pos + 1);
  if (data == "-") {
    r.registry.deleteValue(r.root, r.path, name);
    return true;
  }
  if (!data.empty() && data[0] == '"') {
    std::string text;
    size_t at = 0;
    if (!readQuoted(data, at, text) || at != data.size()) return r.fail("malformed text value");
    r.registry.setText(r.root, r.path, name, text);
    return true;
  }
  if (strncasecmp(data.c_str(), "dword:", 6) == 0) {
    std::string digits = data.substr(6);
    if (digits.empty() || digits.size() > 8 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
      return r.fail("dword: needs 1 to 8 hex digits");
    }
    r.registry.setDword(r.root, r.path, name, static_cast<DWORD>(strtoul(digits.c_str(), nullptr, 16)));
    return true;
  }
  DWORD type = REG_BINARY;
  size_t colon = data.find(':');
  std::string kind = data.substr(0, colon);
  if (colon == std::string::npos) return r.fail("unknown value form");
  if (strncasecmp(kind.c_str(), "hex(", 4) == 0 && kind.back() == ')') {
    std::string digits = kind.substr(4, kind.size() - 5);
    if (digits.empty() || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
      return r.fail("hex(N): needs a hex type number");
    }
    type = static_cast<DWORD>(strtoul(digits.c_str(), nullptr, 16));
  } else if (strcasecmp(kind.c_str(), "hex") != 0) {
    return r.fail("unknown value form '" + kind + ":'");
  }
  std::vector<uint8_t> bytes;
  if (!readHexBytes(data.substr(colon + 1), bytes)) return r.fail("malformed hex bytes");
  r.registry.setValue(r.root, r.path, name, type, std::move(bytes));
  return true;
}

std::string trimmed(const std::string& line) {
  size_t begin = 0, end = line.size();
  while (begin < end && isspace(static_cast<unsigned char>(line[begin]))) ++begin;
  while (end > begin && isspace(static_cast<unsigned char>(line[end - 1]))) --end;
  return line.substr(begin, end - begin);
}

}  // namespace

const char* registryRootName(HKEY root) {
  for (const RootName& entry : kRootNames) {
    if (entry.root == root) return entry.name;
  }
  return nullptr;
}

HKEY registryRootFromName(const std::string& name) {
  for (const RootName& entry : kRootNames) {
    if (strcasecmp(entry.name, name.c_str()) == 0) return entry.root;
  }
  return nullptr;
}

const std::vector<HKEY>& registryRoots() {
  static const std::vector<HKEY> roots = [] {
    std::vector<HKEY> all;
    for (const RootName& entry : kRootNames) all.push_back(entry.root);
    return all;
  }();
  return roots;
}

std::string writeRegedit4Sections(const Registry& registry, HKEY root, const std::string& path,
                                  const std::string& newline) {
  std::string out;
  const RegNode* node = Registry::Impl::find(registry.impl().root(root), path);
  if (registryRootName(root) && node) {
    writeKey(*node, std::string(registryRootName(root)) + (path.empty() ? "" : "\\" + path), path.empty(), newline,
             out);
  }
  return out;
}

std::string writeRegedit4(const Registry& registry, const std::vector<HKEY>& roots,
                          const std::string& newline) {
  std::string out = "REGEDIT4" + newline + newline;
  for (HKEY root : roots) out += writeRegedit4Sections(registry, root, "", newline);
  return out;
}

bool readRegedit4(const std::string& text, Registry& registry, std::string* error) {
  Reader r{registry, error, 0, nullptr, std::string()};
  // A UTF-8 byte-order mark, as editors put before the header, is not text.
  size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  bool headerSeen = false;
  while (pos < text.size()) {
    // One logical line: physical lines joined while they end in a backslash.
    std::string line;
    int firstLine = r.lineNumber + 1;
    for (;;) {
      size_t end = text.find('\n', pos);
      std::string physical = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
      pos = end == std::string::npos ? text.size() : end + 1;
      ++r.lineNumber;
      physical = trimmed(physical);
      // Only hex data wraps: a text value ends in a quote, a section in ']'.
      if (!physical.empty() && physical.back() == '\\' && pos < text.size()) {
        physical.pop_back();
        line += physical;
        continue;
      }
      line += physical;
      break;
    }
    int lastLine = r.lineNumber;
    r.lineNumber = firstLine;
    if (!headerSeen) {
      if (line.empty()) {
        r.lineNumber = lastLine;
        continue;
      }
      if (line != "REGEDIT4") return r.fail("the first line must be REGEDIT4");
      headerSeen = true;
    } else if (!line.empty() && line[0] != ';') {
      bool ok = line[0] == '[' ? readSection(r, line) : readValue(r, line);
      if (!ok) return false;
    }
    r.lineNumber = lastLine;
  }
  if (!headerSeen) {
    r.lineNumber = 1;
    return r.fail("the first line must be REGEDIT4");
  }
  return true;
}

}  // namespace emu
