// The Win32 declarations emu/ is written against. On the host they are
// win32.h's, whose functions emu/ implements under their Windows names. In a
// Windows program (mingw) they are the system's own <windows.h>, and the
// emulated functions are declared beside the system's under the names
// EMU_NAME gives them (emu/functions.h), so one source serves both builds.
#pragma once

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "emu/functions.h"
#else
#include "win32.h"
#endif
