// Self-registration: DllRegisterServer writes the class's nine entries under
// HKEY_CLASSES_ROOT, DllUnregisterServer removes the three trees again.
//
// Both report SELFREG_E_CLASS rather than success when the registry does not
// end up as asked: an entry that could not be written, or a tree that still
// exists after unregistration. When the class identifier text cannot be made
// nothing is touched: an empty text would name "CLSID\" itself.
#include "base/bytes.h"
#include "base/text.h"
#include "com/module.h"
#include "kvhal.h"

namespace {

const CHAR CLASS_DESCRIPTION[] = "Kelvara Hardware Abstraction Layer";
const CHAR PROG_ID[] = "KelvaraHAL.1";
const CHAR VERSION_INDEPENDENT_PROG_ID[] = "KelvaraHAL";

const DWORD CLASS_TEXT_SIZE = 39;  // 38 characters in braces and a terminator
const DWORD MODULE_PATH_SIZE = 512;
const DWORD ENTRY_PATH_SIZE = 1024;
const DWORD CLASS_KEY_SIZE = 6 + CLASS_TEXT_SIZE;  // "CLSID\" and the text
const DWORD SUBKEY_NAME_SIZE = 256;

// The three trees the class owns, by index into RegistrationTexts::keys.
enum TreeIndex { CLASS_TREE, INDEPENDENT_TREE, PROGID_TREE, TREE_COUNT };
// The default-value texts, by index into RegistrationTexts::values.
enum ValueIndex { DESCRIPTION, MODULE_PATH, PROGID_TEXT, INDEPENDENT_TEXT, CLASS_TEXT, VALUE_COUNT };

struct RegistrationEntry {
  TreeIndex tree;
  const CHAR* subkey;  // null: the tree's own key
  ValueIndex value;
};

// The nine entries, in the order they are written.
const RegistrationEntry REGISTRATION_ENTRIES[] = {
    {CLASS_TREE, nullptr, DESCRIPTION},
    {CLASS_TREE, "InprocServer32", MODULE_PATH},
    {CLASS_TREE, "ProgID", PROGID_TEXT},
    {CLASS_TREE, "VersionIndependentProgID", INDEPENDENT_TEXT},
    {INDEPENDENT_TREE, nullptr, DESCRIPTION},
    {INDEPENDENT_TREE, "CLSID", CLASS_TEXT},
    {INDEPENDENT_TREE, "CurVer", PROGID_TEXT},
    {PROGID_TREE, nullptr, DESCRIPTION},
    {PROGID_TREE, "CLSID", CLASS_TEXT},
};

struct RegistrationTexts {
  CHAR classText[CLASS_TEXT_SIZE];
  CHAR classKey[CLASS_KEY_SIZE];
  CHAR modulePath[MODULE_PATH_SIZE];
  const CHAR* keys[TREE_COUNT];
  const CHAR* values[VALUE_COUNT];  // null: the text could not be had
};

// The class identifier in its braced form as 8-bit text. The system's text
// is plain ASCII, so narrowing each character is the whole conversion.
bool makeClassText(CHAR* text) {
  clearBytes(text, CLASS_TEXT_SIZE);
  LPOLESTR wide = nullptr;
  if (FAILED(StringFromCLSID(CLSID_DisplayHal, &wide)) || wide == nullptr) return false;
  DWORD n = 0;
  while (n + 1 < CLASS_TEXT_SIZE && wide[n] != 0) {
    text[n] = (CHAR)wide[n];
    ++n;
  }
  CoTaskMemFree(wide);
  return n > 0;
}

// The library's own path; false when the system gives none or cuts it.
bool makeModulePath(CHAR* path) {
  clearBytes(path, MODULE_PATH_SIZE);
  DWORD length = GetModuleFileNameA(g_moduleInstance, path, MODULE_PATH_SIZE);
  path[MODULE_PATH_SIZE - 1] = 0;
  return length > 0 && length < MODULE_PATH_SIZE;
}

bool prepareTexts(RegistrationTexts* texts, bool withModulePath) {
  if (!makeClassText(texts->classText)) return false;
  clearBytes(texts->classKey, CLASS_KEY_SIZE);
  copyText(texts->classKey, CLASS_KEY_SIZE, "CLSID\\");
  appendText(texts->classKey, CLASS_KEY_SIZE, texts->classText);
  texts->keys[CLASS_TREE] = texts->classKey;
  texts->keys[INDEPENDENT_TREE] = VERSION_INDEPENDENT_PROG_ID;
  texts->keys[PROGID_TREE] = PROG_ID;
  bool havePath = withModulePath && makeModulePath(texts->modulePath);
  texts->values[DESCRIPTION] = CLASS_DESCRIPTION;
  texts->values[MODULE_PATH] = havePath ? texts->modulePath : nullptr;
  texts->values[PROGID_TEXT] = PROG_ID;
  texts->values[INDEPENDENT_TEXT] = VERSION_INDEPENDENT_PROG_ID;
  texts->values[CLASS_TEXT] = texts->classText;
  return true;
}

// Creates (or opens) the entry's key and sets its default value, the text
// with its terminator. True when both were done.
bool writeEntry(const CHAR* key, const CHAR* subkey, const CHAR* text) {
  CHAR path[ENTRY_PATH_SIZE];
  clearBytes(path, sizeof path);
  copyText(path, sizeof path, key);
  if (subkey != nullptr) {
    appendText(path, sizeof path, "\\");
    appendText(path, sizeof path, subkey);
  }
  HKEY opened = nullptr;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                      &opened, nullptr) != ERROR_SUCCESS)
    return false;
  LONG set = RegSetValueExA(opened, nullptr, 0, REG_SZ, (const BYTE*)text, textLength(text) + 1);
  RegCloseKey(opened);
  return set == ERROR_SUCCESS;
}

// Deletes `name` below `parent` with all its subkeys, deepest first.
// Answers the registry error code, ERROR_SUCCESS when deleted.
LONG deleteKeyTree(HKEY parent, const CHAR* name) {
  HKEY opened = nullptr;
  LONG result = RegOpenKeyExA(parent, name, 0, KEY_ALL_ACCESS, &opened);
  if (result != ERROR_SUCCESS) return result;
  for (;;) {
    CHAR subkey[SUBKEY_NAME_SIZE];
    DWORD length = SUBKEY_NAME_SIZE;
    if (RegEnumKeyExA(opened, 0, subkey, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    result = deleteKeyTree(opened, subkey);
    if (result != ERROR_SUCCESS) {
      RegCloseKey(opened);
      return result;
    }
  }
  RegCloseKey(opened);
  return RegDeleteKeyA(parent, name);
}

// Gone only when the system says the key is not found; a key that exists or
// cannot be looked at (access denied, ...) may still be there.
bool keyGone(const CHAR* path) {
  HKEY opened = nullptr;
  LONG result = RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &opened);
  if (result == ERROR_SUCCESS) RegCloseKey(opened);
  return result == ERROR_FILE_NOT_FOUND;
}

}  // namespace

// Goes through all nine entries even after one fails.
extern "C" HRESULT STDMETHODCALLTYPE DllRegisterServer(void) {
  RegistrationTexts texts;
  if (!prepareTexts(&texts, true)) return SELFREG_E_CLASS;
  bool allWritten = true;
  for (const RegistrationEntry& entry : REGISTRATION_ENTRIES) {
    const CHAR* text = texts.values[entry.value];
    bool written = text != nullptr && writeEntry(texts.keys[entry.tree], entry.subkey, text);
    allWritten = allWritten && written;
  }
  return allWritten ? S_OK : SELFREG_E_CLASS;
}

// Success means the three trees are gone, whether or not they existed.
extern "C" HRESULT STDMETHODCALLTYPE DllUnregisterServer(void) {
  RegistrationTexts texts;
  if (!prepareTexts(&texts, false)) return SELFREG_E_CLASS;
  bool allGone = true;
  for (const CHAR* key : texts.keys) {
    deleteKeyTree(HKEY_CLASSES_ROOT, key);
    allGone = allGone && keyGone(key);
  }
  return allGone ? S_OK : SELFREG_E_CLASS;
}
