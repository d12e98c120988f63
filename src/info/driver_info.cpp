// IDriverInfo::GetInfo. The reply comes from the driver and the version data from a file, so
// neither is trusted: text fields are copied within their widths and always
// terminated, file names that could leave the system directory name no
// file, and every pointer into version data is checked to lie inside it.
#include "info/driver_info.h"

#include "base/bytes.h"
#include "base/text.h"
#include "driver/escape_channel.h"

namespace {

const DWORD VER0_PACKET_SIZE = 1824;
const DWORD PATH_SIZE = 260;  // system directory, and directory + "\" + name
const DWORD FACT_SIZE = 64;   // a file fact's text, terminator included
const CHAR NO_FACT[] = " ";   // the text of a fact that cannot be had

// "ver0" reply fields.
const DWORD VER0_VALUE1_OFFSET = 12;
const DWORD VER0_VALUE2_OFFSET = 16;
const DWORD VER0_TEXT1_OFFSET = 20;
const DWORD VER0_TEXT2_OFFSET = 276;
const DWORD VER0_SIZE_OFFSET = 532;
const DWORD VER0_TEXT3_OFFSET = 536;
const DWORD VER0_FILE2_OFFSET = 796;
const DWORD VER0_FILE1_OFFSET = 1056;
const DWORD VER0_DESCRIPTION_OFFSET = 1312;
const DWORD VER0_REGISTRY_NODE_OFFSET = 1568;

enum InfoKind { TEXT_FIELD, NUMBER_FIELD, SIZE_FIELD, FILE_VERSION, FILE_DATE, FILE_TIME, FILE_SIZE };

// What an information number reports: a field of the reply (offset and
// width), or a fact of the file whose name that field holds.
struct InfoItem {
  InfoKind kind;
  DWORD offset;
  DWORD width;
};

// Information numbers 1 to 18, in order.
const InfoItem INFO_ITEMS[] = {
    {TEXT_FIELD, VER0_FILE1_OFFSET, 256},         {FILE_VERSION, VER0_FILE1_OFFSET, 256},
    {FILE_DATE, VER0_FILE1_OFFSET, 256},          {FILE_TIME, VER0_FILE1_OFFSET, 256},
    {FILE_SIZE, VER0_FILE1_OFFSET, 256},          {TEXT_FIELD, VER0_FILE2_OFFSET, 260},
    {FILE_VERSION, VER0_FILE2_OFFSET, 260},       {FILE_DATE, VER0_FILE2_OFFSET, 260},
    {FILE_TIME, VER0_FILE2_OFFSET, 260},          {FILE_SIZE, VER0_FILE2_OFFSET, 260},
    {TEXT_FIELD, VER0_DESCRIPTION_OFFSET, 256},   {NUMBER_FIELD, VER0_VALUE1_OFFSET, 4},
    {TEXT_FIELD, VER0_TEXT2_OFFSET, 256},         {NUMBER_FIELD, VER0_VALUE2_OFFSET, 4},
    {TEXT_FIELD, VER0_TEXT1_OFFSET, 256},         {SIZE_FIELD, VER0_SIZE_OFFSET, 4},
    {TEXT_FIELD, VER0_TEXT3_OFFSET, 260},         {TEXT_FIELD, VER0_REGISTRY_NODE_OFFSET, 256},
};
const LONG INFO_COUNT = sizeof INFO_ITEMS / sizeof INFO_ITEMS[0];

// A file name from the driver names a file of the system directory only
// when it holds no path separator, no parent reference and no wildcard.
bool isPlainFileName(const CHAR* name) {
  if (name[0] == 0) return false;
  for (DWORD i = 0; name[i] != 0; ++i) {
    CHAR c = name[i];
    if (c == '\\' || c == '/' || c == ':' || c == '*' || c == '?') return false;
    if (c == '.' && name[i + 1] == '.') return false;
  }
  return true;
}

// "<system directory>\<name>"; false when it would not fit in 259 characters.
bool formFilePath(CHAR* path, const CHAR* systemDirectory, const CHAR* name) {
  clearBytes(path, PATH_SIZE);
  if (systemDirectory[0] == 0 || !isPlainFileName(name)) return false;
  if (textLength(systemDirectory) + 1 + textLength(name) > PATH_SIZE - 1) return false;
  copyText(path, PATH_SIZE, systemDirectory);
  appendText(path, PATH_SIZE, "\\");
  appendText(path, PATH_SIZE, name);
  return true;
}

bool findFile(const CHAR* path, WIN32_FIND_DATAA* found) {
  clearBytes(found, sizeof *found);
  HANDLE search = FindFirstFileA(path, found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

// Last-write time in UTC, as the file system keeps it.
bool lastWriteTime(const CHAR* path, SYSTEMTIME* time) {
  WIN32_FIND_DATAA found;
  if (!findFile(path, &found)) return false;
  clearBytes(time, sizeof *time);
  return FileTimeToSystemTime(&found.ftLastWriteTime, time) != FALSE;
}

bool fileDateText(const CHAR* path, CHAR* fact) {
  SYSTEMTIME time;
  if (!lastWriteTime(path, &time)) return false;
  wsprintfA(fact, "%02u.%02u.%04u", (UINT)time.wDay, (UINT)time.wMonth, (UINT)time.wYear);
  return true;
}

bool fileTimeText(const CHAR* path, CHAR* fact) {
  SYSTEMTIME time;
  if (!lastWriteTime(path, &time)) return false;
  wsprintfA(fact, "%02u:%02u", (UINT)time.wHour, (UINT)time.wMinute);
  return true;
}

bool fileSizeText(const CHAR* path, CHAR* fact) {
  WIN32_FIND_DATAA found;
  if (!findFile(path, &found)) return false;
  wsprintfA(fact, "%lu", found.nFileSizeLow);
  return true;
}

// The version data of one file, in a global block.
struct VersionBlock {
  const BYTE* data;
  DWORD size;
};

// Bytes of the block from `pointer` to its end; 0 when it points elsewhere.
DWORD bytesLeftFrom(const VersionBlock& block, const void* pointer) {
  UINT_PTR start = (UINT_PTR)block.data;
  UINT_PTR at = (UINT_PTR)pointer;
  if (pointer == nullptr || at < start || at >= start + block.size) return 0;
  return (DWORD)(start + block.size - at);
}

bool isHexDigit(CHAR c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The first string table's key (language and code page) after the table's
// two 16-bit length words: used only as eight hex digits terminated inside
// the block.
bool firstStringTableKey(const VersionBlock& block, CHAR* key) {
  void* table = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block.data, "\\StringFileInfo", &table, &length)) return false;
  const DWORD keyOffset = 4, keyLength = 8;
  if (bytesLeftFrom(block, table) < keyOffset + keyLength + 1) return false;
  const CHAR* text = (const CHAR*)table + keyOffset;
  for (DWORD i = 0; i < keyLength; ++i)
    if (!isHexDigit(text[i])) return false;
  if (text[keyLength] != 0) return false;
  copyText(key, keyLength + 1, text);
  return true;
}

// The "FileVersion" string of the first string table, cut to the fact's size.
bool fileVersionFromBlock(const VersionBlock& block, CHAR* fact) {
  CHAR key[9];
  if (!firstStringTableKey(block, key)) return false;
  CHAR query[128];
  clearBytes(query, sizeof query);
  wsprintfA(query, "\\StringFileInfo\\%s\\FileVersion", key);
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block.data, query, &value, &length)) return false;
  DWORD left = bytesLeftFrom(block, value);
  if (left == 0) return false;
  copyTextField(fact, FACT_SIZE, (const CHAR*)value, left);
  return true;
}

bool fileVersionText(const CHAR* path, CHAR* fact) {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(path, &handle);
  if (size == 0) return false;
  HGLOBAL memory = GlobalAlloc(GMEM_FIXED, size);
  if (memory == nullptr) return false;
  VersionBlock block = {(const BYTE*)memory, size};
  bool done = GetFileVersionInfoA(path, handle, size, memory) && fileVersionFromBlock(block, fact);
  GlobalFree(memory);
  return done;
}

// The system directory; empty when the system gives none that fits.
void getSystemDirectory(CHAR* directory) {
  clearBytes(directory, PATH_SIZE);
  UINT length = GetSystemDirectoryA(directory, PATH_SIZE);
  if (length == 0 || length >= PATH_SIZE) directory[0] = 0;  // no directory: no file facts
}

// One of the four facts of the file named by the reply field, looked up in
// the system directory; " " when it cannot be had.
void fileFactText(const InfoItem& item, const BYTE* reply, CHAR* text) {
  CHAR systemDirectory[PATH_SIZE];
  getSystemDirectory(systemDirectory);
  CHAR name[PATH_SIZE + 1];
  copyTextField(name, sizeof name, (const CHAR*)reply + item.offset, item.width);
  CHAR path[PATH_SIZE];
  CHAR fact[FACT_SIZE];
  clearBytes(fact, sizeof fact);
  bool done = false;
  if (formFilePath(path, systemDirectory, name)) {
    if (item.kind == FILE_VERSION) done = fileVersionText(path, fact);
    if (item.kind == FILE_DATE) done = fileDateText(path, fact);
    if (item.kind == FILE_TIME) done = fileTimeText(path, fact);
    if (item.kind == FILE_SIZE) done = fileSizeText(path, fact);
  }
  copyText(text, KVHAL_INFO_TEXT_SIZE, done ? fact : NO_FACT);
}

// A size above 128 is in bytes: whole megabytes, rounded down.
DWORD normalisedMegabytes(DWORD size) { return size > 128 ? size >> 20 : size; }

void infoText(const InfoItem& item, const BYTE* reply, CHAR* text) {
  switch (item.kind) {
    case TEXT_FIELD:
      copyTextField(text, KVHAL_INFO_TEXT_SIZE, (const CHAR*)reply + item.offset, item.width);
      break;
    case NUMBER_FIELD:
      wsprintfA(text, "%lu", readU32le(reply, item.offset));
      break;
    case SIZE_FIELD:
      wsprintfA(text, "%lu", normalisedMegabytes(readU32le(reply, item.offset)));
      break;
    default:
      fileFactText(item, reply, text);
      break;
  }
}

}  // namespace

// The driver is asked whatever the number; only a driver that answers gives
// HAL_OK, and numbers outside 1 to 18 then give an empty text. The system
// directory is asked only for a file fact.
HalResult getInfo(const DeviceState* device, LONG number, CHAR* text) {
  if (text == nullptr) return HAL_FAIL;
  text[0] = 0;
  BYTE reply[VER0_PACKET_SIZE];
  beginPacket(reply, VER0_PACKET_SIZE, CMD_DRIVER_INFO, TAG_VER0);
  if (!sendPacket(device, reply, VER0_PACKET_SIZE)) return HAL_FAIL;
  if (number < 1 || number > INFO_COUNT) return HAL_OK;
  infoText(INFO_ITEMS[number - 1], reply, text);
  return HAL_OK;
}
