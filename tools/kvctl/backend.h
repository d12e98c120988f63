// The seam between kvctl's commands and the system they run on.
//
// The commands talk to the display-control object only through kvhal.h; the
// backend creates that object and supplies the few things that differ
// between the two builds:
//   host     the emulated machine kept in a folder (machine.json and
//            registry.reg), loaded before the command and saved after it,
//            with the registry and the last command's trace on show;
//   windows  the real system: CoCreateInstance of the registered KVHal.dll;
//            with --machine, the KVHal.dll beside kvctl.exe bound to the
//            emulated machine of that folder, through the host backend.
// openBackend (backend.cpp) chooses between them.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "kvhal.h"
#include "options.h"

namespace kvctl {

class Backend {
 public:
  virtual ~Backend() = default;

  // Creates a DisplayHal and returns its IUnknown (one reference), or null
  // with the COM failure in `hr`.
  virtual IUnknown* createDisplayHal(HRESULT* hr) = 0;
  // Whether Windows runs in fail-safe boot (for the messages only).
  virtual bool failSafeBoot() = 0;
  // Brackets every library method the command calls, so a trace can say
  // which method made which system calls.
  virtual void beforeCall(const std::string& call) { (void)call; }
  virtual void afterCall(const std::string& call, long result) {
    (void)call;
    (void)result;
  }
  // After the command: keep what changed (the host saves the machine folder
  // and the trace). `changing` says whether the command meant to change
  // anything: when not, what cannot be kept is only noted. Returns false
  // with a message when a change could not be kept.
  virtual bool finish(const std::string& commandLine, bool changing, std::string* error) {
    (void)commandLine;
    (void)changing;
    (void)error;
    return true;
  }
  // True when the backend lets go of its state while a --confirm prompt
  // waits: suspend keeps what changed so far and releases it (the host
  // unlocks the folder, so other commands can run meanwhile); resume loads
  // the state as it is then. The object must be made again after resume.
  virtual bool releasesWhileAsking() const { return false; }
  virtual bool suspend(const std::string& commandLine, std::string* error) {
    (void)commandLine;
    (void)error;
    return true;
  }
  virtual bool resume(std::string* error) {
    (void)error;
    return true;
  }
  // --dry-run. A backend that rehearses runs the command on its state in
  // memory and drops it (the host's machine): the library's changing methods
  // are called, and `rehearsal` says what they sent to the system and what
  // keeping the state would have written. Otherwise the changing methods are
  // not called at all.
  virtual bool rehearses() const { return false; }
  // {"calls": [{"call", "result", "system": [...]}], "writes": [...]}.
  virtual nlohmann::json rehearsal() const { return nullptr; }
  // Ends a dry run: nothing is kept (no state, no trace).
  virtual void discard() {}
  // The system's mode list, as EnumDisplaySettingsA of the system the library
  // runs on answers it (the emulated machine's when there is one).
  virtual BOOL listedMode(LPCSTR device, DWORD index, DEVMODEA* mode) {
    return EnumDisplaySettingsA(device, index, mode);
  }
  // False on the real system, where `registry`, `trace` and `machine` do not apply.
  virtual bool emulated() const = 0;
  // A text value under HKEY_LOCAL_MACHINE, read as any client of the
  // registry would (the library keeps its settings there); false when the
  // key or the value is missing.
  virtual bool localMachineText(const std::string& key, const std::string& name, std::string& text) = 0;
  // What names this machine in a profile: the machine folder on the host,
  // the computer's name on Windows.
  virtual std::string machineName() = 0;
};

// The build's backend. --machine and --wait choose the folder and how long
// to wait for it (kvctl.exe without --machine uses the real system and
// ignores them). Returns null with a message when the machine cannot be
// loaded.
std::unique_ptr<Backend> openBackend(const GlobalOptions& options, std::string* error);

// The emulated machine kept in a folder (host/host_backend.cpp), in both
// builds.
std::unique_ptr<Backend> openMachineBackend(const GlobalOptions& options, std::string* error);

#if defined(_WIN32)
// kvctl.exe only (windows/windows_backend.cpp): the real system, the object
// from the registered KVHal.dll.
std::unique_ptr<Backend> openSystemBackend();
// Before the machine backend in kvctl.exe: the KVHal.dll beside it, bound to
// the emulated machine. False with a message.
bool bindLibraryToMachine(std::string* error);
#endif

}  // namespace kvctl
