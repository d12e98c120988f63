// The DLL's version resource as the system's version functions read it.
#include <stdio.h>
#include <string.h>

#include "wine_check.h"

namespace {

struct VersionString {
  const char* name;
  const char* text;
};

const VersionString kStrings[] = {
    {"FileVersion", "2.00.1"},
    {"ProductVersion", "2.00.1"},
    {"FileDescription", "Kelvara 2.0 Hardware Abstract Layer"},
    {"InternalName", "KVHal"},
    {"OriginalFilename", "KVHal.DLL"},
    {"ProductName", "Kelvara 2.0"},
};

}  // namespace

WINE_CASE(version, "<dll path>") {
  if (argc < 1) {
    CHECK(!"the DLL path argument is missing");
    return;
  }
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(argv[0], &handle);
  CHECK(size > 0);
  static BYTE block[8192];
  CHECK(size <= sizeof block);
  if (size == 0 || size > sizeof block) return;
  CHECK(GetFileVersionInfoA(argv[0], 0, size, block) != FALSE);

  void* value = nullptr;
  UINT length = 0;
  CHECK(VerQueryValueA(block, "\\VarFileInfo\\Translation", &value, &length) != FALSE);
  CHECK_U32(4, length);
  if (value != nullptr && length == 4) {
    CHECK_U32(0x0409, ((WORD*)value)[0]);
    CHECK_U32(0x04e4, ((WORD*)value)[1]);
  }

  for (const VersionString& expected : kStrings) {
    char path[100];
    snprintf(path, sizeof path, "\\StringFileInfo\\040904e4\\%s", expected.name);
    printf("  %s\n", path);
    value = nullptr;
    CHECK(VerQueryValueA(block, path, &value, &length) != FALSE);
    CHECK_TEXT(expected.text, (const char*)value);
  }

  VS_FIXEDFILEINFO* fixed = nullptr;
  CHECK(VerQueryValueA(block, "\\", (void**)&fixed, &length) != FALSE);
  if (fixed != nullptr) {
    CHECK_U32(VS_FFI_SIGNATURE, fixed->dwSignature);
    CHECK_U32(VFT_DLL, fixed->dwFileType);
  }
}
