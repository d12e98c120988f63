// Walks the PE import directory of a loaded module to find one entry of its
// import address table.
#include "import_patch.h"

#include <string.h>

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

}  // namespace

bool replaceImport(HMODULE module, const char* dll, const char* function, void* replacement,
                   void** original) {
  if (module == nullptr) return false;
  IMAGE_DOS_HEADER* dos = at<IMAGE_DOS_HEADER>(module, 0);
  IMAGE_NT_HEADERS* nt = at<IMAGE_NT_HEADERS>(module, dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (directory.VirtualAddress == 0) return false;

  for (IMAGE_IMPORT_DESCRIPTOR* imports = at<IMAGE_IMPORT_DESCRIPTOR>(module, directory.VirtualAddress);
       imports->Name != 0; ++imports) {
    if (_stricmp(at<char>(module, imports->Name), dll) != 0) continue;
    IMAGE_THUNK_DATA* names = at<IMAGE_THUNK_DATA>(
        module, imports->OriginalFirstThunk ? imports->OriginalFirstThunk : imports->FirstThunk);
    IMAGE_THUNK_DATA* addresses = at<IMAGE_THUNK_DATA>(module, imports->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++addresses) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      IMAGE_IMPORT_BY_NAME* byName = at<IMAGE_IMPORT_BY_NAME>(module, names->u1.AddressOfData);
      if (strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
      void** entry = reinterpret_cast<void**>(&addresses->u1.Function);
      if (original != nullptr) *original = *entry;
      return writeEntry(entry, replacement);
    }
  }
  return false;
}
