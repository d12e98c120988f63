// The host backend: the library on the emulated machine of a folder.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "backend.h"
#include "emu/machine.h"
#include "file_system.h"
#include "machine_store.h"

namespace kvctl {

class HostBackend : public Backend {
 public:
  // Locks the folder --machine names (or the default folder, made from the
  // default machine on first use), loads it and installs its machine as the
  // current one. The lock is held until finish (or the backend's end).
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

  const std::string& dir() const { return dir_; }

 private:
  // Under the lock: finishes or undoes an interrupted save, loads both files.
  bool load(std::string* error);
  bool keepTrace(const std::string& commandLine);

  std::string dir_;
  std::string preset_;
  int waitMilliseconds_ = 0;
  files::FolderLock lock_;
  MachineFiles loaded_;  // the machine as loaded: unchanged means nothing to save
  size_t traceStart_ = 0, escapeStart_ = 0;
  nlohmann::json calls_ = nlohmann::json::array();
};

// The folder --machine names, or the default one.
std::string machineFolder(const std::string& given);
// What to tell the user when `dir` holds no machine.
std::string noMachineMessage(const std::string& dir);

}  // namespace kvctl
