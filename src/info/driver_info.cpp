// IDriverInfo::GetInfo. The reply comes from the driver and the version data from a file, so
// neither is trusted: text fields are copied within their widths and always
// terminated, file names that could leave the system directory name no
// file, and every pointer into version data is checked to lie inside it.
#include "info/driver_info.h"

#include "base/bytes.h"
#include "base/text.h"
#include "driver/escape_channel.h"

namespace {

const DWORD kVer0Size = 1824;
const DWORD kPathSize = 260;   // system directory, and directory + "\" + name
const DWORD kFactSize = 64;    // a file fact's text, terminator included
const CHAR kNoFact[] = " ";    // the text of a fact that cannot be had

// "ver0" reply fields.
const DWORD kValue1Offset = 12;
const DWORD kValue2Offset = 16;
const DWORD kText1Offset = 20;
const DWORD kText2Offset = 276;
const DWORD kSizeOffset = 532;
const DWORD kText3Offset = 536;
const DWORD kFile2Offset = 796;
const DWORD kFile1Offset = 1056;
const DWORD kDescriptionOffset = 1312;
const DWORD kRegistryNodeOffset = 1568;

enum InfoKind { TEXT_FIELD, NUMBER_FIELD, SIZE_FIELD, FILE_VERSION, FILE_DATE, FILE_TIME, FILE_SIZE };

// What an information number reports: a field of the reply (offset and
// width), or a fact of the file whose name that field holds.
struct InfoItem {
  InfoKind kind;
  DWORD offset;
  DWORD width;
};

// Information numbers 1 to 18, in order.
const InfoItem kInfoItems[] = {
    {TEXT_FIELD, kFile1Offset, 256},         {FILE_VERSION, kFile1Offset, 256},
    {FILE_DATE, kFile1Offset, 256},          {FILE_TIME, kFile1Offset, 256},
    {FILE_SIZE, kFile1Offset, 256},          {TEXT_FIELD, kFile2Offset, 260},
    {FILE_VERSION, kFile2Offset, 260},       {FILE_DATE, kFile2Offset, 260},
    {FILE_TIME, kFile2Offset, 260},          {FILE_SIZE, kFile2Offset, 260},
    {TEXT_FIELD, kDescriptionOffset, 256},   {NUMBER_FIELD, kValue1Offset, 4},
    {TEXT_FIELD, kText2Offset, 256},         {NUMBER_FIELD, kValue2Offset, 4},
    {TEXT_FIELD, kText1Offset, 256},         {SIZE_FIELD, kSizeOffset, 4},
    {TEXT_FIELD, kText3Offset, 260},         {TEXT_FIELD, kRegistryNodeOffset, 256},
};
const LONG kInfoCount = sizeof kInfoItems / sizeof kInfoItems[0];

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
  clearBytes(path, kPathSize);
  if (systemDirectory[0] == 0 || !isPlainFileName(name)) return false;
  if (textLength(systemDirectory) + 1 + textLength(name) > kPathSize - 1) return false;
  copyText(path, kPathSize, systemDirectory);
  appendText(path, kPathSize, "\\");
  appendText(path, kPathSize, name);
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
  copyTextField(fact, kFactSize, (const CHAR*)value, left);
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
  clearBytes(directory, kPathSize);
  UINT length = GetSystemDirectoryA(directory, kPathSize);
  if (length == 0 || length >= kPathSize) directory[0] = 0;  // no directory: no file facts
}

// One of the four facts of the file named by the reply field, looked up in
// the system directory; " " when it cannot be had.
void fileFactText(const InfoItem& item, const BYTE* reply, CHAR* text) {
  CHAR systemDirectory[kPathSize];
  getSystemDirectory(systemDirectory);
  CHAR name[kPathSize + 1];
  copyTextField(name, sizeof name, (const CHAR*)reply + item.offset, item.width);
  CHAR path[kPathSize];
  CHAR fact[kFactSize];
  clearBytes(fact, sizeof fact);
  bool done = false;
  if (formFilePath(path, systemDirectory, name)) {
    if (item.kind == FILE_VERSION) done = fileVersionText(path, fact);
    if (item.kind == FILE_DATE) done = fileDateText(path, fact);
    if (item.kind == FILE_TIME) done = fileTimeText(path, fact);
    if (item.kind == FILE_SIZE) done = fileSizeText(path, fact);
  }
  copyText(text, KVHAL_INFO_TEXT_SIZE, done ? fact : kNoFact);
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
  BYTE reply[kVer0Size];
  beginPacket(reply, kVer0Size, CMD_DRIVER_INFO, TAG_VER0);
  if (!sendPacket(device, reply, kVer0Size)) return HAL_FAIL;
  if (number < 1 || number > kInfoCount) return HAL_OK;
  infoText(kInfoItems[number - 1], reply, text);
  return HAL_OK;
}
