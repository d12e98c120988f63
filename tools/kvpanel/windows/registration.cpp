// Where the registration of the library's class points, read as COM reads
// it, for the words the programs say when COM gives them no object.
#include <windows.h>

#include "library.h"
#include "text.h"

namespace kvpanel {

// The file the library's class is registered with, as COM would load it.
Registration registeredLibrary() {
  Registration found = {};
  char path[80];
  TextWriter key(path, sizeof path);
  key.add("CLSID\\");
  writeGuid(key, CLSID_DisplayHal);
  key.add("\\InprocServer32");
  HKEY server = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &server) != ERROR_SUCCESS) return found;
  DWORD type = 0, size = sizeof found.file - 1;
  LONG read = RegQueryValueExA(server, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(found.file), &size);
  RegCloseKey(server);
  if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
    found.file[0] = 0;
    return found;
  }
  found.file[size < sizeof found.file ? size : sizeof found.file - 1] = 0;
  found.fileFound = GetFileAttributesA(found.file) != INVALID_FILE_ATTRIBUTES;
  return found;
}

}  // namespace kvpanel
