// Stand-ins for the few functions that the C++ runtime and the compiler's
// support code import but Windows 95 and 98 do not have, so that a statically
// linked program loads there. Each is an import address (the __imp_ pointer
// a call through the import table reads) defined here over functions those
// systems have; the import library's entry for the function is then never
// linked, and the program does not import it.
//
//   KERNEL32 GetModuleHandleW, LoadLibraryW, CreateSemaphoreW: exported by
//   Windows 9x only as stubs that fail; served by the ANSI forms.
//   MSVCRT _fstat64 (64-bit times): not in the Windows 98 runtime; served by
//   _fstati64 (32-bit times, 64-bit size), which it has.
//
// Link this file into the program as an object, not from an archive: the
// runtime libraries that refer to these addresses come after the program's
// own libraries on the link line.
#include <windows.h>

#include <string.h>
#include <sys/stat.h>

namespace {

// A wide module or object name in the system's code page, as the ANSI
// functions take it; false when it does not fit.
bool narrowed(LPCWSTR wide, char* narrow, int size) {
  return WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, size, nullptr, nullptr) != 0;
}

HMODULE WINAPI getModuleHandleW(LPCWSTR name) {
  if (name == nullptr) return GetModuleHandleA(nullptr);
  char narrow[MAX_PATH];
  return narrowed(name, narrow, sizeof narrow) ? GetModuleHandleA(narrow) : nullptr;
}

HMODULE WINAPI loadLibraryW(LPCWSTR name) {
  char narrow[MAX_PATH];
  if (name == nullptr || !narrowed(name, narrow, sizeof narrow)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return LoadLibraryA(narrow);
}

HANDLE WINAPI createSemaphoreW(LPSECURITY_ATTRIBUTES security, LONG initial, LONG maximum, LPCWSTR name) {
  char narrow[MAX_PATH];
  if (name != nullptr && !narrowed(name, narrow, sizeof narrow)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateSemaphoreA(security, initial, maximum, name ? narrow : nullptr);
}

}  // namespace

// The Windows 98 runtime's _fstati64, through its import address.
extern "C" int(__cdecl* const importedFstati64)(int, struct _stat32i64*) __asm__("__imp___fstati64");

namespace {

int __cdecl fstat64FromFstati64(int file, struct _stat64* out) {
  struct _stat32i64 status;
  int result = importedFstati64(file, &status);
  memset(out, 0, sizeof *out);
  if (result != 0) return result;
  out->st_dev = status.st_dev;
  out->st_ino = status.st_ino;
  out->st_mode = status.st_mode;
  out->st_nlink = status.st_nlink;
  out->st_uid = status.st_uid;
  out->st_gid = status.st_gid;
  out->st_rdev = status.st_rdev;
  out->st_size = status.st_size;
  out->st_atime = status.st_atime;
  out->st_mtime = status.st_mtime;
  out->st_ctime = status.st_ctime;
  return 0;
}

}  // namespace

extern "C" {
HMODULE(WINAPI* getModuleHandleWAddress)(LPCWSTR) __asm__("__imp__GetModuleHandleW@4") = getModuleHandleW;
HMODULE(WINAPI* loadLibraryWAddress)(LPCWSTR) __asm__("__imp__LoadLibraryW@4") = loadLibraryW;
HANDLE(WINAPI* createSemaphoreWAddress)(LPSECURITY_ATTRIBUTES, LONG, LONG, LPCWSTR)
    __asm__("__imp__CreateSemaphoreW@16") = createSemaphoreW;
int(__cdecl* fstat64Address)(int, struct _stat64*) __asm__("__imp___fstat64") = fstat64FromFstati64;
}
