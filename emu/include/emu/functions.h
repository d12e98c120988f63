// The Win32 functions the emulated machine serves, in one list from which
// their declarations (below) and the binder's table (served_functions.h) are
// made. Each line: the system DLL that exports the function, its result, its
// name, its parameters.
//
// On the host the library calls these functions by their Windows names, and
// emu/ gives them those names. A Windows program links the system's own
// functions as well, so there every emulated function carries a name of its
// own, made by EMU_NAME: emu_RegOpenKeyA is the emulated RegOpenKeyA.
//
// Included by win32.h (host) and emu/platform.h (Windows), after the types.
#pragma once

#if defined(_WIN32)
// The ## operator pastes its argument exactly as written, without expanding it first, and the
// result must be a single identifier. EMU_NAME(DeleteDC) therefore gives emu_DeleteDC. The prefix
// keeps these declarations apart from those of <windows.h>, which is already included here:
// without it, both would declare the same C function names. Code that must reach the emulated
// function in both builds has to go through this macro, because a bare DeleteDC names the system's
// function in this branch.
#define EMU_NAME(function) emu_##function
#else
// Here the macro changes nothing, so EMU_NAME(DeleteDC) is DeleteDC, and declarations written with
// it compile in both branches.
#define EMU_NAME(function) function
#endif

// X is the name of a macro taking four arguments, which the user of the list supplies. The
// parameter list stays in its own parentheses so that its commas do not split it into further
// arguments. Nothing stands between the entries, so X must itself produce any semicolon or comma
// it needs. Every line except the last must end in a backslash, and a // comment inside the list
// would swallow all entries after it, because lines are joined before comments are removed.
// wsprintfA is not an entry, so no expansion of this list covers it.
#define EMU_FUNCTIONS(X)                                                                               \
  X(ADVAPI32, LONG, RegOpenKeyA, (HKEY key, LPCSTR subKey, PHKEY result))                              \
  X(ADVAPI32, LONG, RegOpenKeyExA, (HKEY key, LPCSTR subKey, DWORD options, REGSAM sam, PHKEY result)) \
  X(ADVAPI32, LONG, RegCreateKeyA, (HKEY key, LPCSTR subKey, PHKEY result))                            \
  X(ADVAPI32, LONG, RegCreateKeyExA,                                                                   \
    (HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM sam,               \
     LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition))                               \
  X(ADVAPI32, LONG, RegCloseKey, (HKEY key))                                                           \
  X(ADVAPI32, LONG, RegQueryValueExA,                                                                  \
    (HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize))       \
  X(ADVAPI32, LONG, RegSetValueExA,                                                                    \
    (HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize))        \
  X(ADVAPI32, LONG, RegDeleteValueA, (HKEY key, LPCSTR valueName))                                     \
  X(ADVAPI32, LONG, RegDeleteKeyA, (HKEY key, LPCSTR subKey))                                          \
  X(ADVAPI32, LONG, RegEnumKeyA, (HKEY key, DWORD index, LPSTR name, DWORD nameSize))                  \
  X(ADVAPI32, LONG, RegEnumKeyExA,                                                                     \
    (HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved, LPSTR keyClass,            \
     LPDWORD classSize, FILETIME* lastWrite))                                                          \
  X(GDI32, HDC, CreateDCA, (LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* init))        \
  X(GDI32, BOOL, DeleteDC, (HDC dc))                                                                   \
  X(GDI32, INT, ExtEscape, (HDC dc, INT escape, INT inSize, LPCSTR in, INT outSize, LPSTR out))        \
  X(GDI32, INT, GetDeviceCaps, (HDC dc, INT index))                                                    \
  X(USER32, INT, GetSystemMetrics, (INT index))                                                        \
  X(USER32, BOOL, EnumDisplaySettingsA, (LPCSTR deviceName, DWORD modeNum, LPDEVMODEA devMode))        \
  X(USER32, LONG, ChangeDisplaySettingsA, (LPDEVMODEA devMode, DWORD flags))                           \
  X(USER32, LONG, ChangeDisplaySettingsExA,                                                            \
    (LPCSTR deviceName, LPDEVMODEA devMode, HWND window, DWORD flags, LPVOID param))                   \
  X(USER32, BOOL, EnumDisplayDevicesA,                                                                 \
    (LPCSTR device, DWORD devNum, PDISPLAY_DEVICEA displayDevice, DWORD flags))                        \
  X(USER32, HMONITOR, MonitorFromWindow, (HWND window, DWORD flags))                                   \
  X(USER32, HMONITOR, MonitorFromRect, (LPCRECT rect, DWORD flags))                                    \
  X(USER32, HMONITOR, MonitorFromPoint, (POINT point, DWORD flags))                                    \
  X(USER32, BOOL, EnumDisplayMonitors, (HDC dc, LPCRECT clip, MONITORENUMPROC callback, LPARAM data))  \
  X(USER32, BOOL, GetMonitorInfoA, (HMONITOR monitor, LPMONITORINFO info))                             \
  X(KERNEL32, BOOL, GetVersionExA, (LPOSVERSIONINFOA info))                                            \
  X(KERNEL32, HMODULE, GetModuleHandleA, (LPCSTR name))                                                \
  X(KERNEL32, FARPROC, GetProcAddress, (HMODULE module, LPCSTR name))                                  \
  X(KERNEL32, DWORD, GetModuleFileNameA, (HMODULE module, LPSTR name, DWORD size))                     \
  X(KERNEL32, HGLOBAL, GlobalAlloc, (UINT flags, SIZE_T bytes))                                        \
  X(KERNEL32, LPVOID, GlobalLock, (HGLOBAL memory))                                                    \
  X(KERNEL32, BOOL, GlobalUnlock, (HGLOBAL memory))                                                    \
  X(KERNEL32, HGLOBAL, GlobalHandle, (LPCVOID pointer))                                                \
  X(KERNEL32, HGLOBAL, GlobalFree, (HGLOBAL memory))                                                   \
  X(KERNEL32, SIZE_T, GlobalSize, (HGLOBAL memory))                                                    \
  X(KERNEL32, UINT, GetSystemDirectoryA, (LPSTR buffer, UINT size))                                    \
  X(KERNEL32, HANDLE, FindFirstFileA, (LPCSTR fileName, LPWIN32_FIND_DATAA findData))                  \
  X(KERNEL32, BOOL, FindClose, (HANDLE find))                                                          \
  X(KERNEL32, BOOL, FileTimeToSystemTime, (const FILETIME* fileTime, LPSYSTEMTIME systemTime))         \
  X(VERSION, DWORD, GetFileVersionInfoSizeA, (LPCSTR fileName, LPDWORD handle))                        \
  X(VERSION, BOOL, GetFileVersionInfoA, (LPCSTR fileName, DWORD handle, DWORD size, LPVOID data))      \
  X(VERSION, BOOL, VerQueryValueA, (LPCVOID block, LPCSTR subBlock, LPVOID* buffer, PUINT length))     \
  X(OLE32, HRESULT, StringFromCLSID, (REFCLSID clsid, LPOLESTR* text))                                 \
  X(OLE32, void, CoTaskMemFree, (LPVOID memory))                                                       \
  X(OLE32, LPVOID, CoTaskMemAlloc, (SIZE_T bytes))

extern "C" {
// The dll argument goes unused, since a declaration has no place for it. The parameters argument
// brings its own parentheses and so becomes the parameter list directly. For example, X(GDI32,
// BOOL, DeleteDC, (HDC dc)) turns into BOOL WINAPI emu_DeleteDC(HDC dc); on Windows and BOOL
// WINAPI DeleteDC(HDC dc); on the host. WINAPI is part of the function's type on 32-bit Windows,
// where the callee removes the arguments, so definitions and function pointers must carry it too.
#define EMU_DECLARE_FUNCTION(dll, result, name, parameters) result WINAPI EMU_NAME(name) parameters;
// This one line declares every function of the list, with C linkage from the enclosing block. C
// linkage leaves no room for overloads: a definition that sees this header but differs from its
// entry in parameters or result fails to compile instead of becoming a second function. A
// signature is therefore changed in the list and in its definition together. The helper macro is
// dropped straight afterwards because the list is meant to be expanded again elsewhere with other
// macros.
EMU_FUNCTIONS(EMU_DECLARE_FUNCTION)
#undef EMU_DECLARE_FUNCTION
// USER32 too; the only one with a variable argument list, which its caller
// removes (WINAPIV).
INT WINAPIV EMU_NAME(wsprintfA)(LPSTR out, LPCSTR format, ...);
}
