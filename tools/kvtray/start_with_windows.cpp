/*
 * Keeps the setting in the registry alone, with no copy in memory: the value's presence means on,
 * its absence off.
 */
#include "start_with_windows.h"

#include <windows.h>

namespace kvtray {

const char kRunKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kRunValue[] = "KVHAL tray";

namespace {

const DWORD kPathSize = MAX_PATH + 2;

}  // namespace

bool startsWithWindows() {
  HKEY run = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_QUERY_VALUE, &run) != ERROR_SUCCESS) return false;
  DWORD type = 0;
  // Asks for neither data nor size, so a value holding another path also counts as set.
  LONG found = RegQueryValueExA(run, kRunValue, nullptr, &type, nullptr, nullptr);
  RegCloseKey(run);
  return found == ERROR_SUCCESS;
}

bool setStartWithWindows(bool start) {
  HKEY run = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kRunKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &run,
                      nullptr) != ERROR_SUCCESS)
    return false;
  LONG result;
  if (start) {
    char command[kPathSize + 1] = "\"";
    DWORD got = GetModuleFileNameA(nullptr, command + 1, MAX_PATH);
    // A return equal to the buffer size means the path was cut short, and such a path must not be
    // stored.
    if (got == 0 || got >= MAX_PATH) {
      RegCloseKey(run);
      return false;
    }
    // With a path of 20 characters, the closing quote goes to index 21 and the terminator to 22,
    // 23 bytes in all.
    command[got + 1] = '"';
    command[got + 2] = 0;
    // The quotes, the path and the terminator.
    result = RegSetValueExA(run, kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(command), got + 3);
  } else {
    result = RegDeleteValueA(run, kRunValue);
    // Already absent is what was asked for.
    if (result == ERROR_FILE_NOT_FOUND) result = ERROR_SUCCESS;
  }
  RegCloseKey(run);
  return result == ERROR_SUCCESS;
}

}  // namespace kvtray
