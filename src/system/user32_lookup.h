// Functions looked up by name in "USER32" instead of imported: Windows 95
// lacks the multi-monitor functions and ChangeDisplaySettingsExA, and a DLL
// that imported them would not load there.
#pragma once

#include "platform.h"

// The module the functions are looked up in (already loaded in every
// process with a window; the library never loads it).
const CHAR USER32_MODULE[] = "USER32";

// A looked-up function as its real type (through the generic function type,
// which converts to any other without a warning).
template <typename Function>
Function functionFrom(FARPROC address) {
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}
