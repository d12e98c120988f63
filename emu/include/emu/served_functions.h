// The emulated functions by the system DLL and name that a program imports
// them from: the table a binder walks to point a DLL's imports at the
// emulated machine (emu/functions.h is the list it is made from), and the
// table GetProcAddress answers from.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace emu {

struct ServedFunction {
  const char* dll;   // the system DLL that exports it, "ADVAPI32"
  const char* name;  // the Windows name, "RegOpenKeyA"
  void* address;     // the emulated function (EMU_NAME(name))
};

// Every function emu/ serves, in the order of emu/functions.h.
const std::vector<ServedFunction>& servedFunctions();
// The function `dll` exports by that name, when emu/ serves it; null
// otherwise. DLL names compare without regard to case, with or without
// ".dll"; function names exactly, as the loader compares them.
const ServedFunction* servedFunction(std::string_view dll, std::string_view name);

}  // namespace emu
