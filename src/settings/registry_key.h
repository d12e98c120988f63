// RegistryKey: the one way the settings methods reach the registry, and the
// single-value reads and writes made with it. The locations and value names
// are in settings/locations.h.
//
// A user makes a RegistryKey on its stack, formats a path, calls OpenKey (or,
// for the product key only, CreateKey) and, only when that answered true,
// reads, writes or deletes and then calls CloseKey. The destructor does not
// close the key. Registry failures never fail a method: a key that does not
// open is skipped, a value that cannot be read reads as its default text.
#pragma once

#include "platform.h"

class RegistryKey {
 public:
  explicit RegistryKey(HKEY root);
  virtual ~RegistryKey();

  // Opens an existing key below the root; never creates one.
  bool OpenKey(const CHAR* path);
  // Opens the key, creating it and any missing keys on its path.
  bool CreateKey(const CHAR* path);
  void CloseKey();

  // Reads a value (null name: the unnamed default value) into `destination`
  // of `size` bytes. A value that is missing, does not fit, or would leave
  // the text unterminated gives `defaultText` instead.
  void ReadText(const CHAR* valueName, CHAR* destination, DWORD size, const CHAR* defaultText);
  // Stores exactly `length` bytes of `data` (the caller's whole zero-filled
  // buffer, not just the text). Writes are not verified.
  void WriteText(const CHAR* valueName, const void* data, DWORD length);
  void WriteBinary(const CHAR* valueName, const void* data, DWORD length);
  bool DeleteValue(const CHAR* valueName);

 private:
  HKEY root_;
  HKEY openKey_;
};

// One value of an existing key below HKEY_LOCAL_MACHINE, in one open/close.
// `usable` is the answer of the path's formatter: false (no driver node)
// skips the key, as does a key that does not open.
//
// Reads into `text` of `size` bytes, which holds `defaultText` unless the
// value was read; answers whether the key opened.
bool readTextFromKey(const CHAR* path, bool usable, const CHAR* valueName, CHAR* text, DWORD size,
                     const CHAR* defaultText);
void writeTextToKey(const CHAR* path, bool usable, const CHAR* valueName, const void* data, DWORD length);
void deleteValueFromKey(const CHAR* path, bool usable, const CHAR* valueName);
