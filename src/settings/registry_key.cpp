#include "settings/registry_key.h"

#include "base/text.h"
#include "settings/locations.h"

RegistryKey::RegistryKey(HKEY root) : root_(root), openKey_(nullptr) {}

bool RegistryKey::OpenKey(const CHAR* path) {
  openKey_ = nullptr;
  return path[0] != 0 && RegOpenKeyA(root_, path, &openKey_) == ERROR_SUCCESS;
}

bool RegistryKey::CreateKey(const CHAR* path) {
  openKey_ = nullptr;
  return RegCreateKeyA(root_, path, &openKey_) == ERROR_SUCCESS;
}

void RegistryKey::CloseKey() {
  RegCloseKey(openKey_);
  openKey_ = nullptr;
}

void RegistryKey::ReadText(const CHAR* valueName, CHAR* destination, DWORD size, const CHAR* defaultText) {
  DWORD length = size;
  LONG result = RegQueryValueExA(openKey_, valueName, nullptr, nullptr, (LPBYTE)destination, &length);
  // A value that fills the buffer without a terminator cannot be held as a
  // text; a shorter unterminated one ends where its data ends.
  bool fits = result == ERROR_SUCCESS && length <= size &&
              (length < size || textLength(destination, size) < size);
  if (!fits) {
    copyText(destination, size, defaultText);
    return;
  }
  if (length < size) destination[length] = 0;
}

void RegistryKey::WriteText(const CHAR* valueName, const void* data, DWORD length) {
  RegSetValueExA(openKey_, valueName, 0, REG_SZ, (const BYTE*)data, length);
}

void RegistryKey::WriteBinary(const CHAR* valueName, const void* data, DWORD length) {
  RegSetValueExA(openKey_, valueName, 0, REG_BINARY, (const BYTE*)data, length);
}

bool RegistryKey::DeleteValue(const CHAR* valueName) {
  return RegDeleteValueA(openKey_, valueName) == ERROR_SUCCESS;
}

bool openDriverDefaultKey(RegistryKey& key, const CHAR* driverNode) {
  CHAR path[REGISTRY_PATH_SIZE];
  formatDriverDefaultKey(path, driverNode);
  return key.OpenKey(path);
}

bool openDriverModeKey(RegistryKey& key, const CHAR* driverNode, DWORD bitsPerPixel, DWORD width, DWORD height) {
  CHAR path[REGISTRY_PATH_SIZE];
  formatModeKey(path, driverNode, bitsPerPixel, width, height);
  return key.OpenKey(path);
}

bool readTextFromKey(const CHAR* path, const CHAR* valueName, CHAR* text, DWORD size, const CHAR* defaultText) {
  copyText(text, size, defaultText);
  RegistryKey key(HKEY_LOCAL_MACHINE);
  if (!key.OpenKey(path)) return false;
  key.ReadText(valueName, text, size, defaultText);
  key.CloseKey();
  return true;
}

void writeTextToKey(const CHAR* path, const CHAR* valueName, const void* data, DWORD length) {
  RegistryKey key(HKEY_LOCAL_MACHINE);
  if (!key.OpenKey(path)) return;
  key.WriteText(valueName, data, length);
  key.CloseKey();
}

void deleteValueFromKey(const CHAR* path, const CHAR* valueName) {
  RegistryKey key(HKEY_LOCAL_MACHINE);
  if (!key.OpenKey(path)) return;
  key.DeleteValue(valueName);
  key.CloseKey();
}
