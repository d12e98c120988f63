// The table of served functions, made from the list in emu/functions.h.
#include "emu/served_functions.h"

#include "machine_impl.h"

namespace emu {

namespace {

// Through void (*)(), the generic function pointer type, as a DLL's import
// address table holds every function whatever its signature.
template <typename Function>
void* addressOf(Function* function) {
  return reinterpret_cast<void*>(reinterpret_cast<void (*)()>(function));
}

bool isDllName(std::string_view name, const std::string& base) {
  return equalsNoCase(name, base) ||
         (name.size() == base.size() + 4 && equalsNoCase(name.substr(0, base.size()), base) &&
          equalsNoCase(name.substr(base.size()), ".dll"));
}

}  // namespace

const std::vector<ServedFunction>& servedFunctions() {
#define EMU_SERVED_FUNCTION(dll, result, name, parameters) {#dll, #name, addressOf(&EMU_NAME(name))},
  static const std::vector<ServedFunction> table = {
      EMU_FUNCTIONS(EMU_SERVED_FUNCTION)
      {"USER32", "wsprintfA", addressOf(&EMU_NAME(wsprintfA))},
  };
#undef EMU_SERVED_FUNCTION
  return table;
}

const ServedFunction* servedFunction(std::string_view dll, std::string_view name) {
  // First letters first: a full comparison per entry costs the fuzzers'
  // comparison hook every time.
  for (const auto& function : servedFunctions())
    if (!name.empty() && function.name[0] == name[0] && name == function.name && isDllName(dll, function.dll))
      return &function;
  return nullptr;
}

}  // namespace emu
