// RegistryKey: the one way the settings methods reach the registry, and the
// settings locations with their value names.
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
  // the text unterminated gives `defaultText` instead. Always true.
  bool ReadText(const CHAR* valueName, CHAR* destination, DWORD size, const CHAR* defaultText);
  // Stores exactly `length` bytes of `data` (the caller's whole zero-filled
  // buffer, not just the text). Always true: writes are not verified.
  bool WriteText(const CHAR* valueName, const void* data, DWORD length);
  bool WriteBinary(const CHAR* valueName, const void* data, DWORD length);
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

// Buffer sizes for formatted key paths and value names.
const DWORD REGISTRY_PATH_SIZE = 512;
const DWORD REGISTRY_VALUE_NAME_SIZE = 64;

// Locations under HKEY_LOCAL_MACHINE.
extern const CHAR kClassRoot[];            // "System\CurrentControlSet\Services\Class"
extern const CHAR kProductKey[];           // "Software\Orvanti\Kelvara 2.0\KVHal"
extern const CHAR kDisplaySettingsKey[];   // "Config\0001\Display\Settings"

// Value names.
extern const CHAR kValueLastDisplayNode[];   // "LastDisplayNode"
extern const CHAR kValueLastRefreshRate[];   // "LastRefreshRate"
extern const CHAR kValueViewportSize[];      // "KVDrvViewportSize"
extern const CHAR kValueGammaTable[];        // "KVDrvLUT"
extern const CHAR kValueRefreshRate[];       // "RefreshRate"
extern const CHAR kValueResolution[];        // "Resolution"
extern const CHAR kValueBitsPerPixel[];      // "BitsPerPixel"

// The driver's settings keys, formatted into zero-filled buffers of
// REGISTRY_PATH_SIZE bytes. Each answers false when the key names no driver
// (an empty DriverNode), in which case the caller must not open it.
bool formatDriverDefaultKey(CHAR* path, const CHAR* driverNode);
bool formatModeKey(CHAR* path, const CHAR* driverNode, DWORD bitsPerPixel, DWORD width, DWORD height);
bool formatModeKeyDepth8(CHAR* path, const CHAR* driverNode, DWORD width, DWORD height);

// Value names, formatted into zero-filled buffers of REGISTRY_VALUE_NAME_SIZE.
void formatResolutionValueName(CHAR* name, DWORD width, DWORD height);                 // "KVDrv%dx%d"
void formatGeometryValueName(CHAR* name, DWORD width, DWORD height, DWORD refresh);    // "KVDrv%dx%d@%d"
void formatGeometryDepth8ValueName(CHAR* name, DWORD refresh);                         // "KVDrv@%d"
