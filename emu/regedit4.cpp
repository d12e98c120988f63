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

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

struct HexDigits {
  int8_t value[256];
  constexpr HexDigits() : value() {
    for (int c = 0; c < 256; ++c)
      value[c] = static_cast<int8_t>(c >= '0' && c <= '9'   ? c - '0'
                                     : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                     : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                            : -1);
  }
};
constexpr HexDigits kHexDigits;

int hexDigit(char c) { return kHexDigits.value[static_cast<uint8_t>(c)]; }

bool allHex(std::string_view digits) {
  for (char c : digits)
    if (hexDigit(c) < 0) return false;
  return true;
}

// The digits as a number, as strtoul reads them: too large a number is the
// largest one, then cut to 32 bits.
DWORD hexNumberOf(std::string_view digits) {
  uint64_t n = 0;
  for (char c : digits) {
    if (n >> 60) return 0xffffffffu;
    n = n << 4 | static_cast<uint64_t>(hexDigit(c));
  }
  return static_cast<DWORD>(n);
}

// A REG_SZ that reading "text" would store exactly: the text, one terminator,
// no byte a line of text cannot carry.
bool isPlainText(const uint8_t* data, size_t size) {
  if (size == 0 || data[size - 1] != 0) return false;
  for (size_t i = 0; i + 1 < size; ++i) {
    if (data[i] < 0x20 || data[i] == 0x7f) return false;
  }
  return true;
}

// Hex pairs from the end of `out`, wrapped before kWrapColumn counted from
// `lineBegin`, the start of the value's line in `out`.
void appendHex(std::string& out, const uint8_t* data, size_t size, const std::string& newline, size_t lineBegin) {
  static const char digits[] = "0123456789abcdef";
  size_t lineStart = lineBegin;
  for (size_t i = 0; i < size; ++i) {
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
    if (i + 1 == size) break;
    out += ',';
    if (out.size() - lineStart + 3 > kWrapColumn) {
      out += "\\";
      out += newline;
      out += "  ";
      lineStart = out.size() - 2;
    }
  }
}

// The data of a raw value as it stood in its text, its lines cut of trailing
// blanks and joined by `newline`.
void appendRaw(std::string& out, std::string_view text, const std::string& newline) {
  for (size_t at = 0;;) {
    size_t end = text.find('\n', at);
    size_t stop = end == std::string_view::npos ? text.size() : end;
    size_t last = stop;
    while (last > at && isSpace(text[last - 1])) --last;
    out.append(text.data() + at, last - at);
    if (end == std::string_view::npos) return;
    out += newline;
    at = end + 1;
  }
}

void appendValue(std::string& out, const Registry::Impl& tree, const RegValue& value, const std::string& newline) {
  size_t lineBegin = out.size();
  std::string_view name = tree.name(value);
  if (name.empty())
    out += "@=";
  else
    out += quoted(std::string(name)) + "=";
  if (value.raw()) {
    appendRaw(out, std::string_view(*tree.sources[value.source]).substr(value.offset, value.end - value.offset),
              newline);
    return;
  }
  const uint8_t* data = tree.bytes.data() + value.offset;
  if (value.type == REG_SZ && isPlainText(data, value.size)) {
    out += quoted(std::string(reinterpret_cast<const char*>(data), value.size - 1));
    return;
  }
  if (value.type == REG_DWORD && value.size == 4) {
    char text[16];
    unsigned number = data[0] | data[1] << 8 | data[2] << 16 | static_cast<unsigned>(data[3]) << 24;
    snprintf(text, sizeof text, "dword:%08x", number);
    out += text;
    return;
  }
  if (value.type == REG_BINARY) {
    out += "hex:";
  } else {
    char prefix[24];
    snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(value.type));
    out += prefix;
  }
  appendHex(out, data, value.size, newline, lineBegin);
}

// The key's section (the root itself only when it holds values), then its
// subkeys', in creation order; `section` is the name in brackets.
void writeKey(const Registry::Impl& tree, KeyId id, const std::string& section, bool isRoot,
              const std::string& newline, std::string& out) {
  const RegKey& key = tree.keys[id];
  if (!isRoot || key.firstValue != kNone) {
    out += "[";
    out += section;
    out += "]";
    out += newline;
    for (ValueId v = key.firstValue; v != kNone; v = tree.values[v].next) {
      appendValue(out, tree, tree.values[v], newline);
      out += newline;
    }
    out += newline;
  }
  for (KeyId c = key.firstChild; c != kNone; c = tree.keys[c].next) {
    std::string_view name = tree.name(tree.keys[c]);
    std::string child;
    child.reserve(section.size() + 1 + name.size());
    child += section;
    child += '\\';
    child += name;
    writeKey(tree, c, child, false, newline, out);
  }
}

// --- Reading ---------------------------------------------------------------

struct Reader {
  Registry::Impl& tree;
  std::string* error;
  uint32_t source;
  int lineNumber = 0;
  KeyId key = kNone;  // the section's key; none before the first section or after [-...]
  std::string name;   // scratch, kept to reuse its storage

  bool fail(const std::string& message) {
    if (error) *error = "line " + std::to_string(lineNumber) + ": " + message;
    return false;
  }
};

// One logical line: where it starts in the text, and how much of it lies on
// its first physical line (the rest came after continuation backslashes).
struct Line {
  std::string_view text;  // joined
  size_t begin = 0, end = 0;
  size_t firstPart = 0;
};

// Reads a "..." string at `pos` (which points at the opening quote),
// undoing \\ and \" escapes, into `text` (when given) and counting its
// characters. Leaves `pos` after the closing quote.
bool readQuoted(std::string_view line, size_t& pos, std::string* text, size_t* count = nullptr) {
  if (text) text->clear();
  if (count) *count = 0;
  for (++pos; pos < line.size(); ++pos) {
    char c = line[pos];
    if (c == '"') {
      ++pos;
      return true;
    }
    if (c == '\\' && pos + 1 < line.size() && (line[pos + 1] == '\\' || line[pos + 1] == '"')) c = line[++pos];
    if (text) *text += c;
    if (count) ++*count;
  }
  return false;
}

bool startsNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

HKEY rootNamed(std::string_view name) {
  for (const RootName& entry : kRootNames) {
    if (equalsNoCase(entry.name, name)) return entry.root;
  }
  return nullptr;
}

bool readSection(Reader& r, std::string_view line) {
  if (line.back() != ']') return r.fail("section header without ']'");
  std::string_view name = line.substr(1, line.size() - 2);
  bool remove = !name.empty() && name[0] == '-';
  if (remove) name.remove_prefix(1);
  size_t slash = name.find('\\');
  HKEY root = rootNamed(name.substr(0, slash));
  if (!root) return r.fail("unknown root key in [" + std::string(name) + "]");
  std::string_view path = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
  if (remove) {
    r.tree.detach(r.tree.find(r.tree.root(root), path));
    r.key = kNone;
    return true;
  }
  r.key = r.tree.create(r.tree.root(root), path);
  return true;
}

bool readValue(Reader& r, const Line& line) {
  if (r.key == kNone) return r.fail("value outside a section");
  size_t pos = 0;
  if (line.text[0] == '@') {
    pos = 1;
    r.name.clear();
  } else if (!readQuoted(line.text, pos, &r.name)) {
    return r.fail("value name without closing quote");
  }
  if (pos >= line.text.size() || line.text[pos] != '=') return r.fail("'=' expected after the value name");
  std::string_view data = line.text.substr(pos + 1);
  if (data == "-") {
    r.tree.removeValue(r.key, r.name);
    return true;
  }
  DWORD type;
  uint32_t size;
  std::string why;
  if (pos + 1 <= line.firstPart) {
    // The data is kept as its text; its bytes are decoded when read.
    if (!parseRegedit4Data(data, type, size, nullptr, &why)) return r.fail(why);
    r.tree.setRawValue(r.key, r.name, type, size, r.source, static_cast<uint32_t>(line.begin + pos + 1),
                       static_cast<uint32_t>(line.end));
    return true;
  }
  std::vector<uint8_t> bytes;
  if (!parseRegedit4Data(data, type, size, &bytes, &why)) return r.fail(why);
  r.tree.setValue(r.key, r.name, type, bytes.data(), bytes.size());
  return true;
}

// The physical line from `pos`, trimmed: [begin, end); `pos` moves past it.
void physicalLine(const std::string& text, size_t& pos, size_t& begin, size_t& end) {
  const char* at = static_cast<const char*>(memchr(text.data() + pos, '\n', text.size() - pos));
  size_t stop = at ? static_cast<size_t>(at - text.data()) : text.size();
  begin = pos;
  end = stop;
  pos = at ? stop + 1 : text.size();
  while (begin < end && isSpace(text[begin])) ++begin;
  while (end > begin && isSpace(text[end - 1])) --end;
}

}  // namespace

bool parseRegedit4Data(std::string_view data, DWORD& type, uint32_t& size, std::vector<uint8_t>* out,
                       std::string* error) {
  if (!data.empty() && data[0] == '"') {
    size_t at = 0, count = 0;
    std::string text;
    if (!readQuoted(data, at, out ? &text : nullptr, &count) || at != data.size()) {
      *error = "malformed text value";
      return false;
    }
    type = REG_SZ;
    size = static_cast<uint32_t>(count + 1);  // and the terminator
    if (out) {
      out->assign(text.begin(), text.end());
      out->push_back(0);
    }
    return true;
  }
  if (startsNoCase(data, "dword:")) {
    std::string_view digits = data.substr(6);
    if (digits.empty() || digits.size() > 8 || !allHex(digits)) {
      *error = "dword: needs 1 to 8 hex digits";
      return false;
    }
    DWORD number = hexNumberOf(digits);
    type = REG_DWORD;
    size = 4;
    if (out)
      *out = {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number >> 16),
              static_cast<uint8_t>(number >> 24)};
    return true;
  }
  size_t colon = data.find(':');
  if (colon == std::string_view::npos) {
    *error = "unknown value form";
    return false;
  }
  std::string_view kind = data.substr(0, colon);
  type = REG_BINARY;
  if (startsNoCase(kind, "hex(") && kind.back() == ')') {
    std::string_view digits = kind.substr(4, kind.size() - 5);
    if (digits.empty() || !allHex(digits)) {
      *error = "hex(N): needs a hex type number";
      return false;
    }
    type = hexNumberOf(digits);
  } else if (!equalsNoCase(kind, "hex")) {
    *error = "unknown value form '" + std::string(kind) + ":'";
    return false;
  }
  if (out) out->clear();
  size = 0;
  std::string_view text = data.substr(colon + 1);
  size_t pos = 0;
  while (pos < text.size()) {
    // The usual form first: two digits and a comma.
    while (pos + 3 <= text.size() && text[pos + 2] == ',' && hexDigit(text[pos]) >= 0 && hexDigit(text[pos + 1]) >= 0) {
      if (out) out->push_back(static_cast<uint8_t>(hexDigit(text[pos]) << 4 | hexDigit(text[pos + 1])));
      ++size;
      pos += 3;
    }
    while (pos < text.size() && isSpace(text[pos])) ++pos;
    if (pos == text.size()) break;
    size_t end = pos;
    while (end < text.size() && hexDigit(text[end]) >= 0) ++end;
    if (end == pos || end - pos > 2) {
      *error = "malformed hex bytes";
      return false;
    }
    int byte = end - pos == 2 ? hexDigit(text[pos]) << 4 | hexDigit(text[pos + 1]) : hexDigit(text[pos]);
    if (out) out->push_back(static_cast<uint8_t>(byte));
    ++size;
    pos = end;
    while (pos < text.size() && isSpace(text[pos])) ++pos;
    if (pos < text.size()) {
      if (text[pos] != ',') {
        *error = "malformed hex bytes";
        return false;
      }
      ++pos;
    }
  }
  return true;
}

void joinRegedit4Lines(std::string_view text, std::string& out) {
  out.clear();
  for (size_t at = 0;;) {
    size_t end = text.find('\n', at);
    bool last = end == std::string_view::npos;
    size_t begin = at, stop = last ? text.size() : end;
    if (at != 0)
      while (begin < stop && isSpace(text[begin])) ++begin;
    while (stop > begin && isSpace(text[stop - 1])) --stop;
    if (!last && stop > begin && text[stop - 1] == '\\') --stop;
    out.append(text.data() + begin, stop - begin);
    if (last) return;
    at = end + 1;
  }
}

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

namespace {

void appendSections(const Registry& registry, HKEY root, const std::string& path, const std::string& newline,
                    std::string& out) {
  const Registry::Impl& tree = registry.impl();
  KeyId key = tree.find(tree.root(root), path);
  if (registryRootName(root) && key != kNone) {
    writeKey(tree, key, std::string(registryRootName(root)) + (path.empty() ? "" : "\\" + path), path.empty(),
             newline, out);
  }
}

}  // namespace

std::string writeRegedit4Sections(const Registry& registry, HKEY root, const std::string& path,
                                  const std::string& newline) {
  std::string out;
  appendSections(registry, root, path, newline, out);
  return out;
}

std::string writeRegedit4(const Registry& registry, const std::vector<HKEY>& roots,
                          const std::string& newline) {
  std::string out = "REGEDIT4" + newline + newline;
  for (HKEY root : roots) appendSections(registry, root, "", newline, out);
  return out;
}

bool readRegedit4(const std::string& text, Registry& registry, std::string* error) {
  return readRegedit4(std::make_shared<const std::string>(text), registry, error);
}

bool readRegedit4(std::shared_ptr<const std::string> source, Registry& registry, std::string* error) {
  Registry::Impl& tree = registry.impl();
  // Values stay as their text, which the registry keeps.
  const std::string& t = *source;
  Reader r{tree, error, static_cast<uint32_t>(tree.sources.size()), 0, kNone, std::string()};
  tree.sources.push_back(source);
  // A UTF-8 byte-order mark, as editors put before the header, is not text.
  size_t pos = t.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  bool headerSeen = false;
  std::string joined;
  while (pos < t.size()) {
    // One logical line: physical lines joined while they end in a backslash.
    // Only hex data wraps: a text value ends in a quote, a section in ']'.
    Line line;
    int firstLine = r.lineNumber + 1;
    size_t begin, end;
    physicalLine(t, pos, begin, end);
    ++r.lineNumber;
    line.begin = begin;
    if (end > begin && t[end - 1] == '\\' && pos < t.size()) {
      joined.assign(t, begin, end - 1 - begin);
      line.firstPart = joined.size();
      for (;;) {
        physicalLine(t, pos, begin, end);
        ++r.lineNumber;
        if (end > begin && t[end - 1] == '\\' && pos < t.size()) {
          joined.append(t, begin, end - 1 - begin);
          continue;
        }
        joined.append(t, begin, end - begin);
        break;
      }
      line.text = joined;
    } else {
      line.text = std::string_view(t).substr(begin, end - begin);
      line.firstPart = line.text.size();
    }
    line.end = end;
    int lastLine = r.lineNumber;
    r.lineNumber = firstLine;
    if (!headerSeen) {
      if (line.text.empty()) {
        r.lineNumber = lastLine;
        continue;
      }
      if (line.text != "REGEDIT4") return r.fail("the first line must be REGEDIT4");
      headerSeen = true;
    } else if (!line.text.empty() && line.text[0] != ';') {
      bool ok = line.text[0] == '[' ? readSection(r, line.text) : readValue(r, line);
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
