// Replacing an import of a loaded module: the entry of its import address
// table for one function is pointed at a function of the test program, so
// the test sees (and may answer) what the shipped DLL asks of the system.
#pragma once

#include <windows.h>

// Points module's import of function (from the DLL named dll, compared
// without regard to case) at replacement. Stores the address it replaced in
// *original when original is not null. False when the module does not
// import the function by name.
bool replaceImport(HMODULE module, const char* dll, const char* function, void* replacement,
                   void** original);
