// Walks the PE import directory of a loaded module and rewrites entries of
// its import address table.
#include "binding.h"

#include <string.h>

#include <functional>
#include <map>

#include "emu/served_functions.h"

namespace binder {

namespace {

template <typename T>
T* at(HMODULE module, DWORD offset) {
  return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(module) + offset);
}

bool writeEntry(void** entry, void* value) {
  DWORD protection = 0;
  if (!VirtualProtect(entry, sizeof *entry, PAGE_READWRITE, &protection)) return false;
  *entry = value;
  DWORD unused = 0;
  VirtualProtect(entry, sizeof *entry, protection, &unused);
  return true;
}

// One import: the DLL it comes from, its name (null when imported by
// ordinal), the ordinal, and its entry of the import address table (null
// for a DLL whose imports cannot be told apart, see below).
struct Import {
  const char* dll;
  const char* name;
  WORD ordinal;
  void** entry;
};

// Every import of the module, in import-table order. The names come from
// the import lookup table (OriginalFirstThunk), which the loader leaves
// alone; a module linked without one had its names only in the address
// table, which the loader has overwritten: such a DLL is visited once,
// without an entry.
void forEachImport(HMODULE module, const std::function<void(const Import&)>& visit) {
  IMAGE_DOS_HEADER* dos = at<IMAGE_DOS_HEADER>(module, 0);
  IMAGE_NT_HEADERS* nt = at<IMAGE_NT_HEADERS>(module, dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (directory.VirtualAddress == 0) return;
  for (IMAGE_IMPORT_DESCRIPTOR* imports = at<IMAGE_IMPORT_DESCRIPTOR>(module, directory.VirtualAddress);
       imports->Name != 0; ++imports) {
    const char* dll = at<char>(module, imports->Name);
    if (imports->OriginalFirstThunk == 0) {
      visit(Import{dll, nullptr, 0, nullptr});
      continue;
    }
    IMAGE_THUNK_DATA* names = at<IMAGE_THUNK_DATA>(module, imports->OriginalFirstThunk);
    IMAGE_THUNK_DATA* addresses = at<IMAGE_THUNK_DATA>(module, imports->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
      Import import{dll, nullptr, 0, reinterpret_cast<void**>(&addresses->u1.Function)};
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
        import.ordinal = static_cast<WORD>(IMAGE_ORDINAL(names->u1.Ordinal));
      else
        import.name = reinterpret_cast<const char*>(at<IMAGE_IMPORT_BY_NAME>(module, names->u1.AddressOfData)->Name);
      visit(import);
    }
  }
}

std::string importText(const Import& import) {
  if (import.entry == nullptr) return std::string(import.dll) + "!(imports without names)";
  if (import.name) return std::string(import.dll) + "!" + import.name;
  return std::string(import.dll) + "!#" + std::to_string(import.ordinal);
}

// The bound state of one module, shared by its bindings.
struct ModuleBinding {
  int bindings = 0;
  std::vector<std::pair<void**, void*>> replaced;  // entry, what the loader had set
  std::vector<std::string> bound;
  std::vector<std::string> unserved;
};

// Never destroyed: a Binding with static storage may end after every
// function-local static is gone.
std::map<HMODULE, ModuleBinding>& modules() {
  static auto* all = new std::map<HMODULE, ModuleBinding>;
  return *all;
}

void bindEntries(HMODULE module, ModuleBinding& state) {
  forEachImport(module, [&](const Import& import) {
    const emu::ServedFunction* served =
        import.entry && import.name ? emu::servedFunction(import.dll, import.name) : nullptr;
    void* original = served ? *import.entry : nullptr;
    if (served && writeEntry(import.entry, served->address)) {
      state.replaced.push_back({import.entry, original});
      state.bound.push_back(importText(import));
    } else {
      state.unserved.push_back(importText(import));
    }
  });
}

void** findEntry(HMODULE module, const char* dll, const char* function) {
  void** found = nullptr;
  if (module == nullptr) return nullptr;
  forEachImport(module, [&](const Import& import) {
    if (!found && import.entry && import.name && _stricmp(import.dll, dll) == 0 && strcmp(import.name, function) == 0)
      found = import.entry;
  });
  return found;
}

const std::vector<std::string>& none() {
  static const std::vector<std::string> empty;
  return empty;
}

}  // namespace

bool Binding::load(const char* path) {
  HMODULE module = LoadLibraryA(path);
  if (module == nullptr) return false;
  bool complete = attach(module);
  FreeLibrary(module);  // attach holds a reference of its own
  return complete;
}

bool Binding::attach(HMODULE module) {
  unbind();
  char path[MAX_PATH] = {0};
  if (module == nullptr || GetModuleFileNameA(module, path, sizeof path) == 0) return false;
  // A reference of the binding's own: the module stays mapped while its
  // entries point at the emulation (LoadLibraryA of a loaded module's path
  // gives the same module; Windows 95 has no GetModuleHandleEx).
  HMODULE reference = LoadLibraryA(path);
  if (reference != module) {
    if (reference != nullptr) FreeLibrary(reference);
    return false;
  }
  ModuleBinding& state = modules()[module];
  if (state.bindings++ == 0) bindEntries(module, state);
  module_ = module;
  return state.unserved.empty();
}

void Binding::unbind() {
  if (module_ == nullptr) return;
  auto it = modules().find(module_);
  if (it != modules().end() && --it->second.bindings == 0) {
    for (const auto& entry : it->second.replaced) writeEntry(entry.first, entry.second);
    modules().erase(it);
  }
  FreeLibrary(module_);
  module_ = nullptr;
}

const std::vector<std::string>& Binding::bound() const {
  auto it = modules().find(module_);
  return module_ && it != modules().end() ? it->second.bound : none();
}

const std::vector<std::string>& Binding::unserved() const {
  auto it = modules().find(module_);
  return module_ && it != modules().end() ? it->second.unserved : none();
}

void* importedAddress(HMODULE module, const char* dll, const char* function) {
  void** entry = findEntry(module, dll, function);
  return entry ? *entry : nullptr;
}

bool replaceImport(HMODULE module, const char* dll, const char* function, void* replacement,
                   void** previous) {
  void** entry = findEntry(module, dll, function);
  if (entry == nullptr) return false;
  if (previous != nullptr) *previous = *entry;
  return writeEntry(entry, replacement);
}

}  // namespace binder
