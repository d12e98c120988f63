// Binding a loaded DLL to the emulated machine, in a Windows program: each
// entry of the DLL's import address table for a function that emu/ serves
// is pointed at the emulated function, so every such system call the DLL
// makes reaches emu::machine() (its registry, displays and drivers, trace
// and faults) instead of the real system. An import the emulation does not
// serve stays as the loader set it and is reported (unserved()), so that a
// caller never runs a DLL that still reaches the real system unknowingly.
//
//   binder::Binding binding;
//   if (!binding.load("KVHal.dll")) { ...report binding.unserved()... }
//   emu::defaultMachine().install();
//   ... the DLL's exports, or CoCreateInstance: COM finds the module loaded ...
//
// A module loaded already (by COM after regsvr32, or by the program) is
// bound with attach(). Bind before the DLL first does its work: what it
// kept from the real system before would outlive the binding. Memory it
// took would be released to the emulated machine, which does not know it;
// functions it looked up once per process (KVHal's multi-monitor shim
// looks up USER32's on first use) would still be the real system's.
//
// Bindings of one module share its entries: the first points them at the
// emulation, the last one to end puts back what the loader had set. Each
// binding holds a reference on the module, so it stays mapped while bound.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace binder {

class Binding {
 public:
  Binding() = default;
  ~Binding() { unbind(); }
  Binding(const Binding&) = delete;
  Binding& operator=(const Binding&) = delete;

  // Loads the DLL (LoadLibraryA) and binds it. False when it does not load,
  // or when some import is not served (then it is bound, and unserved()
  // lists the rest).
  bool load(const char* path);
  // Binds a module that is loaded already, taking a reference of its own.
  // False as load() is.
  bool attach(HMODULE module);
  // Ends the binding: the entries go back when it was the module's last,
  // and the reference is released. Nothing when not bound.
  void unbind();

  HMODULE module() const { return module_; }
  // The imports pointed at the emulation, "GDI32.dll!ExtEscape", in
  // import-table order (empty when not bound).
  const std::vector<std::string>& bound() const;
  // The imports left as the loader set them: "KERNEL32.dll!Sleep", or
  // "WS2_32.dll!#23" for one imported by ordinal.
  const std::vector<std::string>& unserved() const;

 private:
  HMODULE module_ = nullptr;
};

// Where the module's import of `function` from `dll` (compared without
// regard to case) points now; null when it does not import it by name.
void* importedAddress(HMODULE module, const char* dll, const char* function);

// One entry of a loaded module's import address table: points the module's
// import of `function` from `dll` (compared without regard to case) at
// `replacement`, storing the address it held in *previous when given. False
// when the module does not import the function by name. What a Binding does
// for each served import; a test uses it to stand in front of one.
bool replaceImport(HMODULE module, const char* dll, const char* function, void* replacement,
                   void** previous);

}  // namespace binder
