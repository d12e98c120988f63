// The host backend: the library on the emulated machine of a folder.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "backend.h"
#include "command_trace.h"
#include "emu/machine.h"
#include "file_system.h"
#include "machine_store.h"

namespace kvctl {

class HostBackend : public Backend {
 public:
  // Locks the folder --machine or KVCTL_MACHINE names (or the default
  // folder, made from the default machine on first use), loads it and installs its machine as the
  // current one. The lock is held until finish (or the backend's end).
  // A folder another program holds for all of --wait throws CommandError
  // with kExitBusy (open and resume): busy is not damaged.
  static std::unique_ptr<HostBackend> open(const GlobalOptions& options, std::string* error);

  IUnknown* createDisplayHal(HRESULT* hr) override;
  bool failSafeBoot() override;
  void beforeCall(const std::string& call) override;
  void afterCall(const std::string& call, long result) override;
  // Saves the machine when it changed, and this command's trace.
  bool finish(const std::string& commandLine, bool changing, std::string* error) override;
  bool releasesWhileAsking() const override { return true; }
  bool suspend(const std::string& commandLine, std::string* error) override;
  bool resume(std::string* error) override;
  bool emulated() const override { return true; }
  BOOL listedMode(LPCSTR device, DWORD index, DEVMODEA* mode) override;
  bool rehearses() const override { return true; }
  nlohmann::json rehearsal() const override;
  void discard() override { lock_.release(); }
  bool localMachineText(const std::string& key, const std::string& name, std::string& text) override;
  // The folder's full path, so that two spellings of it name one machine.
  std::string machineName() override;

  const std::string& dir() const { return dir_; }

 private:
  // Under the lock: finishes or undoes an interrupted save, loads both files.
  bool load(std::string* error);
  bool keepTrace(const std::string& commandLine);
  const std::string& loadedDescription() const;
  const std::string& loadedRegistry() const;
  bool unchanged(const MachineFiles& now) const;

  std::string dir_;
  std::string preset_;
  int waitMilliseconds_ = 0;
  files::FolderLock lock_;
  std::string readOnly_;  // why the folder cannot be written; "" when it can
  // The machine as loaded, as saving it would write it: unchanged means
  // nothing to save. A machine that would write both files back as they were
  // read is unchanged; otherwise it is compared with these texts, made when
  // a changing command first needs them: the description from a copy of the
  // machine taken at load, the registry's from registry.reg as read. A
  // reading command makes neither.
  std::string loadedDescriptionFile_;
  std::unique_ptr<emu::Machine> loadedMachine_;
  mutable std::optional<std::string> loadedDescription_;
  std::shared_ptr<const std::string> loadedRegistryText_;
  mutable std::optional<std::string> loadedRegistry_;
  nlohmann::json description_;  // machine.json as loaded, with keys kvctl does not know
  size_t traceStart_ = 0, escapeStart_ = 0;
  std::vector<TracedCall> calls_;
};


}  // namespace kvctl
