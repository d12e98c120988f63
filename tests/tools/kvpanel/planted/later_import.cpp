// A program linked as kvpanel.exe is, that imports one function Windows 95
// does not export (GetFileSizeEx, from Windows 2000 on), besides one that it
// does: the import check must name the first and nothing else.
#include <windows.h>

extern "C" void plantedStart() {
  LARGE_INTEGER size;
  ExitProcess(GetFileSizeEx(GetModuleHandleA(nullptr), &size) ? 0 : 1);
}
