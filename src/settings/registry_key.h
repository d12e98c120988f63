// RegistryKey: how the settings methods reach the keys they keep values in
// under HKEY_LOCAL_MACHINE (the driver's keys, the product key, the system's
// display settings), and the single-value reads and writes made with it. The
// locations and value names are in settings/locations.h. GetMonitorInfo's
// walk of the device nodes (settings/monitor.cpp) reads with calls of its
// own: it opens with KEY_READ, enumerates subkeys and starts at
// HKEY_DYN_DATA.
//
// A user makes a RegistryKey on its stack, formats a path, calls OpenKey (or,
// for the product key only, CreateKey) and, only when that answered true,
// reads, writes or deletes and then calls CloseKey. Nothing closes the key
// but CloseKey. Registry failures never fail a method: a key that does not
// open is skipped, a value that cannot be read reads as its default text.
#pragma once

#include "platform.h"

class RegistryKey {
 public:
  explicit RegistryKey(HKEY root);

  // Opens an existing key below the root; never creates one. An empty path
  // (what a location formatter leaves when there is no driver node) would
  // address the root itself: it opens nothing and answers false.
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

// The driver's "Default" key and its mode key of a depth and resolution,
// formatted from its DriverNode and opened (never created).
bool openDriverDefaultKey(RegistryKey& key, const CHAR* driverNode);
bool openDriverModeKey(RegistryKey& key, const CHAR* driverNode, DWORD bitsPerPixel, DWORD width, DWORD height);

// One value of an existing key below HKEY_LOCAL_MACHINE, in one open/close;
// a key that does not open (or an empty path) is skipped.
//
// Reads into `text` of `size` bytes, which holds `defaultText` unless the
// value was read; answers whether the key opened.
bool readTextFromKey(const CHAR* path, const CHAR* valueName, CHAR* text, DWORD size, const CHAR* defaultText);
void writeTextToKey(const CHAR* path, const CHAR* valueName, const void* data, DWORD length);
void deleteValueFromKey(const CHAR* path, const CHAR* valueName);
