// Version resources in the Windows 9x 16-bit layout: the builder, and
// GetFileVersionInfoSizeA, GetFileVersionInfoA and VerQueryValueA over the
// system directory's files.
//
// Every block is WORD wLength (the block with its children), WORD
// wValueLength (bytes), the NUL-terminated 8-bit key, padding to a 4-byte
// boundary, the value, padding, then the children, each starting on a 4-byte
// boundary. Parsing checks every length against the block that holds it and
// against the bytes GetFileVersionInfoA wrote, so malformed data reads as
// missing, never past the buffer.
#include <string.h>

#include "machine_impl.h"

using namespace emu;

namespace {

// ---- building ------------------------------------------------------------------

size_t align4(size_t offset) { return (offset + 3) & ~size_t{3}; }

void putU16(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  bytes[offset] = static_cast<uint8_t>(value);
  bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void appendU32(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

struct Block {
  std::string key;
  std::vector<uint8_t> value;
  std::vector<Block> children;
};

std::vector<uint8_t> serialize(const Block& block) {
  std::vector<uint8_t> bytes(4, 0);
  bytes.insert(bytes.end(), block.key.begin(), block.key.end());
  bytes.push_back(0);
  bytes.resize(align4(bytes.size()), 0);
  bytes.insert(bytes.end(), block.value.begin(), block.value.end());
  for (const auto& child : block.children) {
    bytes.resize(align4(bytes.size()), 0);
    std::vector<uint8_t> childBytes = serialize(child);
    bytes.insert(bytes.end(), childBytes.begin(), childBytes.end());
  }
  putU16(bytes, 0, static_cast<uint32_t>(bytes.size()));
  putU16(bytes, 2, static_cast<uint32_t>(block.value.size()));
  return bytes;
}

std::vector<uint8_t> fixedFileInfo(const VersionResourceSpec& spec) {
  std::vector<uint8_t> value;
  appendU32(value, 0xFEEF04BD);  // dwSignature
  appendU32(value, 0x00010000);  // dwStrucVersion
  appendU32(value, spec.fileVersionMS);
  appendU32(value, spec.fileVersionLS);
  appendU32(value, spec.productVersionMS);
  appendU32(value, spec.productVersionLS);
  appendU32(value, 0x3F);        // dwFileFlagsMask
  appendU32(value, 0);           // dwFileFlags
  appendU32(value, 0x00010001);  // dwFileOS: VOS_DOS_WINDOWS16
  appendU32(value, 3);           // dwFileType: VFT_DRV
  appendU32(value, 4);           // dwFileSubtype: VFT2_DRV_DISPLAY
  appendU32(value, 0);           // dwFileDateMS
  appendU32(value, 0);           // dwFileDateLS
  return value;
}

std::vector<uint8_t> textValue(const std::string& text) {
  std::vector<uint8_t> value(text.begin(), text.end());
  value.push_back(0);
  return value;
}

// ---- parsing -------------------------------------------------------------------

uint32_t readU16(const uint8_t* bytes, size_t offset) {
  return static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8;
}

struct Parsed {
  size_t start = 0, end = 0;  // the block
  std::string key;
  size_t valueOffset = 0;
  size_t valueLength = 0;
  size_t childrenOffset = 0;
};

// The block at `offset`, which must lie within `limit`.
bool parseBlock(const uint8_t* data, size_t offset, size_t limit, Parsed& block) {
  if (offset + 4 > limit) return false;
  size_t length = readU16(data, offset);
  size_t valueLength = readU16(data, offset + 2);
  if (length < 4 || offset + length > limit) return false;
  block.start = offset;
  block.end = offset + length;
  size_t keyEnd = offset + 4;
  while (keyEnd < block.end && data[keyEnd]) ++keyEnd;
  if (keyEnd >= block.end) return false;  // key not terminated inside the block
  block.key.assign(reinterpret_cast<const char*>(data + offset + 4), keyEnd - offset - 4);
  block.valueOffset = align4(keyEnd + 1);
  if (block.valueOffset > block.end) block.valueOffset = block.end;
  if (block.valueOffset + valueLength > block.end) return false;
  block.valueLength = valueLength;
  block.childrenOffset = align4(block.valueOffset + valueLength);
  return true;
}

bool findChild(const uint8_t* data, const Parsed& parent, std::string_view key, Parsed& child) {
  size_t offset = parent.childrenOffset;
  while (offset + 4 <= parent.end) {
    Parsed candidate;
    if (!parseBlock(data, offset, parent.end, candidate)) return false;
    if (equalsNoCase(candidate.key, key)) {
      child = candidate;
      return true;
    }
    offset = align4(candidate.end);
  }
  return false;
}

// The bytes of the block that VerQueryValueA may read: what
// GetFileVersionInfoA wrote when it filled this buffer, else what the root
// block claims.
size_t readableSize(Machine::Impl& m, const uint8_t* block) {
  size_t claimed = readU16(block, 0);
  auto known = m.versionBuffers.find(block);
  if (known != m.versionBuffers.end() && known->second < claimed) return known->second;
  return claimed;
}

bool queryValue(Machine::Impl& m, const uint8_t* data, const char* subBlock, void** buffer, UINT* length) {
  auto known = m.versionBuffers.find(data);
  if (known != m.versionBuffers.end() && known->second < 4) return false;
  size_t limit = readableSize(m, data);
  Parsed block;
  if (!parseBlock(data, 0, limit, block)) return false;
  std::string_view path(subBlock, boundedLength(subBlock, 1024));
  size_t at = 0;
  bool root = true;
  for (std::string_view part = nextPathPart(path, at); !part.empty(); part = nextPathPart(path, at)) {
    Parsed child;
    if (!findChild(data, block, part, child)) return false;
    block = child;
    root = false;
  }
  if (root && block.valueLength == 0) return false;  // no VS_FIXEDFILEINFO
  // A block without a value (like "StringFileInfo") answers where its value
  // would stand: the start of its first child.
  *buffer = const_cast<uint8_t*>(data + block.valueOffset);
  *length = static_cast<UINT>(block.valueLength);
  return true;
}

}  // namespace

namespace emu {

std::vector<uint8_t> buildVersionResource8(const VersionResourceSpec& spec) {
  Block root{"VS_VERSION_INFO", spec.withFixedInfo ? fixedFileInfo(spec) : std::vector<uint8_t>{}, {}};
  if (spec.withStringFileInfo) {
    Block stringFileInfo{"StringFileInfo", {}, {}};
    for (const auto& table : spec.tables) {
      Block tableBlock{table.key, {}, {}};
      for (const auto& entry : table.strings)
        tableBlock.children.push_back(Block{entry.first, textValue(entry.second), {}});
      stringFileInfo.children.push_back(tableBlock);
    }
    root.children.push_back(stringFileInfo);
  }
  if (spec.withVarFileInfo) {
    std::vector<uint8_t> translation;
    translation.push_back(static_cast<uint8_t>(spec.language));
    translation.push_back(static_cast<uint8_t>(spec.language >> 8));
    translation.push_back(static_cast<uint8_t>(spec.codePage));
    translation.push_back(static_cast<uint8_t>(spec.codePage >> 8));
    root.children.push_back(Block{"VarFileInfo", {}, {Block{"Translation", translation, {}}}});
  }
  return serialize(root);
}

std::vector<uint8_t> buildVersionResource8(const std::string& fileVersion) {
  VersionResourceSpec spec;
  spec.tables[0].strings = {{"CompanyName", "Emulated Hardware"},
                            {"FileDescription", "Display driver"},
                            {"FileVersion", fileVersion},
                            {"ProductVersion", fileVersion}};
  return buildVersionResource8(spec);
}

}  // namespace emu

extern "C" {

DWORD WINAPI EMU_NAME(GetFileVersionInfoSizeA)(LPCSTR fileName, LPDWORD handle) {
  EmulatedCall call("GetFileVersionInfoSizeA");
  Machine::Impl& m = call.machine;
  if (handle) *handle = 0;
  SystemFile* file = call.fails() ? nullptr : m.fileByPath(fileName);
  DWORD size = file ? static_cast<DWORD>(file->versionData.size()) : 0;
  if (call.recording()) call.log(quoted(fileName), std::to_string(size));
  return size;
}

BOOL WINAPI EMU_NAME(GetFileVersionInfoA)(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data) {
  (void)handle;
  EmulatedCall call("GetFileVersionInfoA");
  Machine::Impl& m = call.machine;
  SystemFile* file = call.fails() ? nullptr : m.fileByPath(fileName);
  BOOL ok = FALSE;
  if (file && data && !file->versionData.empty()) {
    size_t count = file->versionData.size() < size ? file->versionData.size() : size;
    memcpy(data, file->versionData.data(), count);
    m.versionBuffers[data] = count;
    ok = TRUE;
  }
  if (call.recording()) call.log(quoted(fileName) + "," + std::to_string(size), std::to_string(ok));
  return ok;
}

BOOL WINAPI EMU_NAME(VerQueryValueA)(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length) {
  EmulatedCall call("VerQueryValueA");
  Machine::Impl& m = call.machine;
  BOOL ok = FALSE;
  if (!call.fails() && block && subBlock && buffer && length)
    ok = queryValue(m, static_cast<const uint8_t*>(block), subBlock, buffer, length) ? TRUE : FALSE;
  if (call.recording()) call.log(quoted(subBlock), ok ? "1 " + std::to_string(*length) : "0");
  return ok;
}

}  // extern "C"
