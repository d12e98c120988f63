#include "host_backend.h"

#include <stdio.h>
#include <stdlib.h>

#include "emu/regedit4.h"
#include "failures.h"
#include "hal.h"
#include "json_text.h"
#include "machine_folder.h"
#include "output.h"
#include "rehearsal.h"

namespace kvctl {

using nlohmann::json;

std::unique_ptr<Backend> openMachineBackend(const GlobalOptions& options, std::string* error) {
  return HostBackend::open(options, error);
}

std::unique_ptr<HostBackend> HostBackend::open(const GlobalOptions& options, std::string* error) {
  MachineFolder folder;
  if (!chooseMachineFolder(options.machine, &folder, error)) return nullptr;
  const std::string& dir = folder.dir;
  int wait = options.waitSeconds * 1000;
  if (!folder.namedBy && !machineFolderExists(dir) && files::kind(machineFile(dir)) == files::Kind::Missing) {
    bool busy = false;
    if (!createMachineFolder(dir, "default", wait, error, &busy)) {  // the default folder's first use
      if (busy) throw CommandError(kExitBusy, *error);
      return nullptr;
    }
  } else if (!machineFolderHoldsMachine(folder, error)) {
    return nullptr;
  }
  auto backend = std::make_unique<HostBackend>();
  backend->dir_ = dir;
  backend->waitMilliseconds_ = wait;
  if (!backend->resume(error)) return nullptr;
  return backend;
}

bool HostBackend::resume(std::string* error) {
  bool busy = false;
  if (!lockMachineFolder(lock_, dir_, waitMilliseconds_, error, &readOnly_, &busy)) {
    if (busy) throw CommandError(kExitBusy, *error);
    return false;
  }
  return load(error);
}

bool HostBackend::load(std::string* error) {
  Recovery recovery = Recovery::None;
  std::unique_ptr<emu::Machine> machine;
  MachineFiles files;
  if (!readMachineFiles(dir_, files, &recovery, error, readOnly_.empty())) return false;
  auto registryText = std::make_shared<const std::string>(std::move(files.registry));
  if (!machineFromFiles(dir_, files.description, registryText, machine, &preset_, error, &description_)) return false;
  if (recovery == Recovery::Finished) {
    note("finished an interrupted save of " + dir_ + " (its commit record was written)");
  } else if (recovery == Recovery::Discarded) {
    note("discarded an unfinished save of " + dir_ + " (it stopped before its commit)");
  }
  emu::installMachine(std::move(machine));
  // What saving it back would write, so that an unchanged machine is not
  // saved, is made only when a changing command compares and the files as
  // read differ: the description from this copy (described at once if the
  // machine cannot be copied), the registry's from the text as read, which
  // is all the loaded registry holds.
  loadedDescriptionFile_ = std::move(files.description);
  loadedMachine_ = emu::machine().copy();
  loadedDescription_.reset();
  if (!loadedMachine_) loadedDescription_ = machineDescriptionText(emu::machine(), preset_, &description_);
  loadedRegistryText_ = std::move(registryText);
  loadedRegistry_.reset();
  return true;
}

const std::string& HostBackend::loadedDescription() const {
  if (!loadedDescription_) loadedDescription_ = machineDescriptionText(*loadedMachine_, preset_, &description_);
  return *loadedDescription_;
}

const std::string& HostBackend::loadedRegistry() const {
  if (!loadedRegistry_) {
    emu::Registry registry;
    std::string why;
    emu::readRegedit4(loadedRegistryText_, registry, &why);  // read once already
    loadedRegistry_ = emu::writeRegedit4(registry, emu::registryRoots());
  }
  return *loadedRegistry_;
}

// The registry first: most changes are in it, and then the machine as
// loaded need not be described at all.
bool HostBackend::unchanged(const MachineFiles& now) const {
  if (now.registry != *loadedRegistryText_ && now.registry != loadedRegistry()) return false;
  return now.description == loadedDescriptionFile_ || now.description == loadedDescription();
}

// The emulated machine's own list, also in kvctl.exe, where the system's
// function under its own name is the real one.
BOOL HostBackend::listedMode(LPCSTR device, DWORD index, DEVMODEA* mode) {
  return EMU_NAME(EnumDisplaySettingsA)(device, index, mode);
}

IUnknown* HostBackend::createDisplayHal(HRESULT* hr) {
  IClassFactory* factory = nullptr;
  *hr = DllGetClassObject(CLSID_DisplayHal, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(*hr) || !factory) return nullptr;
  IUnknown* object = nullptr;
  *hr = factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object));
  factory->Release();
  return SUCCEEDED(*hr) ? object : nullptr;
}

bool HostBackend::localMachineText(const std::string& key, const std::string& name, std::string& text) {
  std::optional<std::string> value = emu::machine().registry().text(HKEY_LOCAL_MACHINE, key, name);
  if (!value) return false;
  text = *value;
  return true;
}

std::string HostBackend::machineName() {
#if defined(_WIN32)
  char* full = _fullpath(nullptr, dir_.c_str(), 0);
#else
  char* full = realpath(dir_.c_str(), nullptr);
#endif
  std::string name = full ? full : dir_;
  free(full);
  return name;
}

bool HostBackend::failSafeBoot() { return emu::machine().bootMode() != emu::BootMode::Normal; }

void HostBackend::beforeCall(const std::string& call) {
  (void)call;
  traceStart_ = emu::machine().trace().size();
  escapeStart_ = emu::machine().escapes().size();
}

// The system calls the method made, each ExtEscape that reached a driver
// with its packets, kept raw: decoding them is left to 'kvctl trace'.
void HostBackend::afterCall(const std::string& call, long result) {
  const emu::Machine& m = emu::machine();
  TracedCall traced{call, halResultName(static_cast<HalResult>(result)), {}};
  traced.system.reserve(m.trace().size() - traceStart_);
  size_t nextEscape = escapeStart_;
  for (size_t i = traceStart_; i < m.trace().size(); ++i) {
    const emu::TraceEntry& entry = m.trace()[i];
    TracedSystemCall item{entry.action(), std::nullopt, entry};
    if (entry.function == "ExtEscape" && !entry.faulted && nextEscape < m.escapes().size()) {
      const emu::EscapeCall& escape = m.escapes()[nextEscape];
      std::string expected = escape.device + "," + std::to_string(escape.escape) + "," +
                             std::to_string(escape.inSize) + "," + std::to_string(escape.outSize);
      if (entry.arguments == expected) {
        item.escape = escape;
        ++nextEscape;
      }
    }
    traced.system.push_back(std::move(item));
  }
  calls_.push_back(std::move(traced));
}

// Only a changing command saves the state: what the library records on the
// way through a reading command (such as the last viewport question asked)
// is not worth rewriting both files for.
bool HostBackend::finish(const std::string& commandLine, bool changing, std::string* error) {
  // A reading command does not even describe the machine again.
  MachineFiles now;
  if (changing) now = machineFiles(emu::machine(), preset_, &description_);
  if (changing && !unchanged(now)) {
    std::string why;
    if (!readOnly_.empty()) why = "the machine folder " + dir_ + " cannot be written (" + readOnly_ + ")";
    if (why.empty() && !machineFilesWritable(dir_, &why)) why = "the machine folder cannot be saved: " + why;
    if (!why.empty()) {
      *error = why + ", so nothing was changed";
      lock_.release();
      return false;
    }
    std::string unfinished;
    if (!writeMachineFiles(dir_, now, &why, &unfinished)) {
      bool full = why.find("no space left") != std::string::npos || why.find("the disk is full") != std::string::npos;
      *error = why + ", so the change was not kept; " +
               (full ? "free some space on its disk and try again" : "check the folder and its permissions");
      lock_.release();
      return false;
    }
    if (!unfinished.empty()) note(unfinished);
    // What the folder holds now, should this session save again.
    loadedDescription_ = loadedDescriptionFile_ = now.description;
    loadedMachine_.reset();
    loadedRegistry_.reset();
    loadedRegistryText_ = std::make_shared<const std::string>(std::move(now.registry));
  }
  // A folder that cannot be written keeps the previous command's trace.
  if (readOnly_.empty()) keepTrace(commandLine);
  lock_.release();
  return true;
}

bool HostBackend::suspend(const std::string& commandLine, std::string* error) {
  return finish(commandLine, true, error);
}

// Best effort, after the state files: written beside the old trace and put
// in its place, so a trace that cannot be written whole (a full disk) leaves
// the previous one as it was. Not synced: losing it costs nothing.
bool HostBackend::keepTrace(const std::string& commandLine) {
  std::string reason, path = traceFile(dir_), pending = path + ".new";
  if (files::writeFile(pending, traceFileText({commandLine, calls_}), &reason, files::Sync::Later) &&
      files::replaceFile(pending, path, &reason)) {
    return true;
  }
  files::removeFile(pending, nullptr);
  note("the trace of this command could not be kept (cannot write " + path + ": " + reason + ")");
  return false;
}

nlohmann::json HostBackend::rehearsal() const {
  MachineFiles now = machineFiles(emu::machine(), preset_);
  return {{"calls", changingCalls(decodedCalls(calls_))}, {"writes", machineWrites({loadedDescription(), loadedRegistry()}, now)}};
}

}  // namespace kvctl
