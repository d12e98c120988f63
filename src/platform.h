// The platform seam: the one header through which library code reaches
// Win32. The windows build gets the system's own declarations and links the
// system DLLs; the host build gets emu/include/win32.h, whose functions emu/
// implements over an emulated Windows 9x machine (registry, display devices
// and their drivers, device contexts, system version and boot mode, system
// directory files, global memory, COM helpers). Library code calls Win32 by
// its own names and does not know which one it got.
//
// What emu/ does not emulate: windows, messages, painting, threads, files
// outside the system directory, and anything the library does not call.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#include <olectl.h>  // SELFREG_E_CLASS
#else
#include "win32.h"
#endif
