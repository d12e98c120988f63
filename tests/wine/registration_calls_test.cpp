// DllRegisterServer of the loaded DLL, watched at its registry imports: the
// keys it creates, in order, with the arguments it passes, and each default
// value with its exact data length. (Under a Windows 9x version Wine stores
// a REG_SZ value only up to its terminator, so the stored length alone does
// not show the length the library passed.)
#include <objbase.h>
#include <stdio.h>
#include <string.h>

#include "binding.h"
#include "class_id_text.h"
#include "kvhal.h"
#include "wine_check.h"

namespace {

typedef LONG(WINAPI* CreateKeyFunction)(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM,
                                        LPSECURITY_ATTRIBUTES, PHKEY, LPDWORD);
typedef LONG(WINAPI* SetValueFunction)(HKEY, LPCSTR, DWORD, DWORD, const BYTE*, DWORD);

struct Call {
  char key[300];      // the subkey path given to RegCreateKeyExA
  bool plainCreate;   // reserved 0, no class, non-volatile, all access, no security, no disposition
  HKEY parent;
  HKEY created;
  bool valueSet;
  bool defaultValue;  // null or empty value name
  DWORD reserved;
  DWORD type;
  DWORD length;
  char data[600];
};

const int kMaxCalls = 16;
Call g_calls[kMaxCalls];
int g_callCount = 0;
int g_unmatchedSets = 0;
CreateKeyFunction g_createKey = nullptr;
SetValueFunction g_setValue = nullptr;

LONG WINAPI recordCreateKey(HKEY parent, LPCSTR subkey, DWORD reserved, LPSTR keyClass,
                            DWORD options, REGSAM access, LPSECURITY_ATTRIBUTES security,
                            PHKEY result, LPDWORD disposition) {
  LONG status = g_createKey(parent, subkey, reserved, keyClass, options, access, security, result,
                            disposition);
  if (g_callCount < kMaxCalls) {
    Call& call = g_calls[g_callCount++];
    snprintf(call.key, sizeof call.key, "%s", subkey ? subkey : "(null)");
    call.plainCreate = reserved == 0 && keyClass == nullptr && options == REG_OPTION_NON_VOLATILE &&
                       access == KEY_ALL_ACCESS && security == nullptr && disposition == nullptr;
    call.parent = parent;
    call.created = status == ERROR_SUCCESS && result ? *result : nullptr;
  }
  return status;
}

LONG WINAPI recordSetValue(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                           DWORD length) {
  Call* call = g_callCount > 0 ? &g_calls[g_callCount - 1] : nullptr;
  if (call == nullptr || call->created != key || call->valueSet) {
    ++g_unmatchedSets;
  } else {
    call->valueSet = true;
    call->defaultValue = name == nullptr || name[0] == 0;
    call->reserved = reserved;
    call->type = type;
    call->length = length;
    if (data != nullptr) memcpy(call->data, data, length < sizeof call->data ? length : 0);
  }
  return g_setValue(key, name, reserved, type, data, length);
}

}  // namespace

WINE_CASE(registration_calls, "<dll path>") {
  if (argc < 1) {
    CHECK(!"the DLL path argument is missing");
    return;
  }
  HMODULE dll = LoadLibraryA(argv[0]);
  CHECK(dll != nullptr);
  if (dll == nullptr) return;
  typedef HRESULT(STDAPICALLTYPE * RegisterFunction)();
  RegisterFunction registerServer = (RegisterFunction)(void*)GetProcAddress(dll, "DllRegisterServer");
  CHECK(registerServer != nullptr);
  CHECK(binder::replaceImport(dll, "advapi32.dll", "RegCreateKeyExA", (void*)recordCreateKey,
                              (void**)&g_createKey));
  CHECK(binder::replaceImport(dll, "advapi32.dll", "RegSetValueExA", (void*)recordSetValue,
                              (void**)&g_setValue));
  if (registerServer == nullptr || g_createKey == nullptr || g_setValue == nullptr) return;

  CHECK_HR(S_OK, registerServer());

  char clsid[39];
  classIdText(clsid, sizeof clsid);
  char path[512] = {0};
  GetModuleFileNameA(dll, path, sizeof path);
  char classKey[300];
  snprintf(classKey, sizeof classKey, "CLSID\\%s", clsid);
  char server[300], progId[300], independent[300];
  snprintf(server, sizeof server, "%s\\InprocServer32", classKey);
  snprintf(progId, sizeof progId, "%s\\ProgID", classKey);
  snprintf(independent, sizeof independent, "%s\\VersionIndependentProgID", classKey);
  const char kDescription[] = "Kelvara Hardware Abstraction Layer";
  const struct {
    const char* key;
    const char* text;
  } expected[9] = {
      {classKey, kDescription},
      {server, path},
      {progId, "KelvaraHAL.1"},
      {independent, "KelvaraHAL"},
      {"KelvaraHAL", kDescription},
      {"KelvaraHAL\\CLSID", clsid},
      {"KelvaraHAL\\CurVer", "KelvaraHAL.1"},
      {"KelvaraHAL.1", kDescription},
      {"KelvaraHAL.1\\CLSID", clsid},
  };

  CHECK_U32(9, g_callCount);
  CHECK_U32(0, g_unmatchedSets);
  for (int i = 0; i < 9 && i < g_callCount; ++i) {
    const Call& call = g_calls[i];
    printf("  %d: %s, %lu bytes\n", i + 1, call.key, (unsigned long)call.length);
    CHECK_TEXT(expected[i].key, call.key);
    CHECK(call.parent == HKEY_CLASSES_ROOT);
    CHECK(call.plainCreate);
    CHECK(call.valueSet);
    CHECK(call.defaultValue);
    CHECK_U32(0, call.reserved);
    CHECK_U32(REG_SZ, call.type);
    CHECK_U32(strlen(expected[i].text) + 1, call.length);
    CHECK_TEXT(expected[i].text, call.data);
  }

  binder::replaceImport(dll, "advapi32.dll", "RegCreateKeyExA", (void*)g_createKey, nullptr);
  binder::replaceImport(dll, "advapi32.dll", "RegSetValueExA", (void*)g_setValue, nullptr);
  FreeLibrary(dll);
}
