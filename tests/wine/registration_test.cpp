// The class registration that regsvr32 leaves in Wine's registry, read back
// with the ordinary registry calls.
#include <objbase.h>
#include <stdio.h>
#include <string.h>

#include "class_id_text.h"
#include "kvhal.h"
#include "wine_check.h"

namespace {

const char kDescription[] = "Kelvara Hardware Abstraction Layer";

// The path the DLL reports for itself when loaded by that name, which is
// what its registration writes.
void modulePath(const char* dll, char* path, DWORD size) {
  path[0] = 0;
  HMODULE module = LoadLibraryA(dll);
  if (module == nullptr) return;
  GetModuleFileNameA(module, path, size);
  FreeLibrary(module);
}

// One registered key under HKEY_CLASSES_ROOT: its path, its default value
// and how many subkeys it has.
struct Entry {
  const char* key;
  const char* subkey;  // null for the key itself
  const char* text;
  DWORD subkeys;
};

// Checks one key: it opens, has exactly one value, the default, a REG_SZ
// of the text with its terminator, and the expected number of subkeys.
void checkEntry(const Entry& entry) {
  char path[300];
  snprintf(path, sizeof path, "%s%s%s", entry.key, entry.subkey ? "\\" : "",
           entry.subkey ? entry.subkey : "");
  printf("  HKCR\\%s = \"%s\"\n", path, entry.text);
  HKEY key = nullptr;
  LONG opened = RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &key);
  CHECK_U32(ERROR_SUCCESS, opened);
  if (opened != ERROR_SUCCESS) return;

  char data[1024] = {0};
  DWORD type = 0;
  DWORD length = sizeof data;
  CHECK_U32(ERROR_SUCCESS,
            RegQueryValueExA(key, nullptr, nullptr, &type, (BYTE*)data, &length));
  CHECK_U32(REG_SZ, type);
  CHECK_U32(strlen(entry.text) + 1, length);
  CHECK_TEXT(entry.text, data);

  DWORD subkeys = 0;
  DWORD values = 0;
  CHECK_U32(ERROR_SUCCESS, RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &subkeys, nullptr,
                                            nullptr, &values, nullptr, nullptr, nullptr,
                                            nullptr));
  CHECK_U32(entry.subkeys, subkeys);
  CHECK_U32(1, values);
  RegCloseKey(key);
}

bool keyExists(const char* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

}  // namespace

WINE_CASE(registered, "<dll path as given to regsvr32>") {
  if (argc < 1) {
    CHECK(!"the DLL path argument is missing");
    return;
  }
  char clsid[39];
  classIdText(clsid, sizeof clsid);
  CHECK_U32(38, strlen(clsid));
  char path[512];
  modulePath(argv[0], path, sizeof path);
  CHECK(path[0] != 0);

  char classKey[300];
  snprintf(classKey, sizeof classKey, "CLSID\\%s", clsid);
  const Entry entries[] = {
      {classKey, nullptr, kDescription, 3},
      {classKey, "InprocServer32", path, 0},
      {classKey, "ProgID", "KelvaraHAL.1", 0},
      {classKey, "VersionIndependentProgID", "KelvaraHAL", 0},
      {"KelvaraHAL", nullptr, kDescription, 2},
      {"KelvaraHAL", "CLSID", clsid, 0},
      {"KelvaraHAL", "CurVer", "KelvaraHAL.1", 0},
      {"KelvaraHAL.1", nullptr, kDescription, 1},
      {"KelvaraHAL.1", "CLSID", clsid, 0},
  };
  for (const Entry& entry : entries) checkEntry(entry);

  // The server runs in its client's main apartment: no threading model.
  HKEY server = nullptr;
  char serverKey[300];
  snprintf(serverKey, sizeof serverKey, "%s\\InprocServer32", classKey);
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, serverKey, 0, KEY_READ, &server) == ERROR_SUCCESS) {
    CHECK_U32(ERROR_FILE_NOT_FOUND,
              RegQueryValueExA(server, "ThreadingModel", nullptr, nullptr, nullptr, nullptr));
    RegCloseKey(server);
  }
}

WINE_CASE(unregistered, "") {
  char clsid[39];
  classIdText(clsid, sizeof clsid);
  char classKey[300];
  snprintf(classKey, sizeof classKey, "CLSID\\%s", clsid);
  CHECK(!keyExists(classKey));
  CHECK(!keyExists("KelvaraHAL"));
  CHECK(!keyExists("KelvaraHAL.1"));
  CHECK(keyExists("CLSID"));  // only the library's own trees are gone
}
