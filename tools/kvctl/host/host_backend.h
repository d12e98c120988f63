// The host backend: the library on the emulated machine of a folder.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "backend.h"
#include "emu/machine.h"

namespace kvctl {

class HostBackend : public Backend {
 public:
  // Loads the folder --machine names (`given`), or the default folder, made
  // from the default machine on first use, and installs its machine as the
  // current one.
  static std::unique_ptr<HostBackend> open(const std::string& given, std::string* error);

  IUnknown* createDisplayHal(HRESULT* hr) override;
  bool failSafeBoot() override;
  void beforeCall(const std::string& call) override;
  void afterCall(const std::string& call, long result) override;
  // Saves the machine and this command's trace.
  bool finish(const std::string& commandLine, std::string* error) override;
  bool emulated() const override { return true; }

  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
  std::string preset_;
  size_t traceStart_ = 0, escapeStart_ = 0;
  nlohmann::json calls_ = nlohmann::json::array();
};

// The folder --machine names, or the default one.
std::string machineFolder(const std::string& given);
// What to tell the user when `dir` holds no machine.
std::string noMachineMessage(const std::string& dir);

}  // namespace kvctl
