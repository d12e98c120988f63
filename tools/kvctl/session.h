// One kvctl command's run: the backend, the display-control object, the
// chosen device, and the output form.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend.h"
#include "failures.h"
#include "confirm.h"
#include "hal.h"
#include "options.h"

namespace kvctl {

class Session {
 public:
  // Opens the backend and creates the object; throws CommandError.
  // `changing`: whether the command means to change settings.
  Session(const GlobalOptions& options, bool changing);

  Backend& backend() { return *backend_; }
  Hal& hal() { return *hal_; }
  const GlobalOptions& options() const { return options_; }

  // Lists the devices, picks --device (or the primary) and opens it. Open
  // failing is not an error here: the methods then fail, and `context()`
  // lets their messages say why.
  void openDevice();
  const std::string& device() const { return context_.device; }
  // The chosen device as EnumDevices listed it (its escape kind, the
  // system's description); empty when the system lists no devices.
  const DisplayDeviceRecord& deviceRecord() const { return record_; }
  const FailureContext& context() const { return context_; }
  bool failSafe() const { return context_.failSafe; }
  // In fail-safe boot: says once (not with --json) that the driver is not asked.
  void noteFailSafe();

  // Throws the message for a failed method.
  [[noreturn]] void fail(HalResult result, const std::string& action) const;
  void check(HalResult result, const std::string& action) const {
    if (result != HAL_OK) fail(result, action);
  }

  // Adds the result to the output: the JSON with --json, else the plain
  // text. The output is printed by printOutput, after the backend kept what
  // changed: nothing claims a change that was then lost.
  void emit(const nlohmann::json& json, const std::string& plain);
  void printOutput();

  // Runs `part` with what it emits kept apart (for kvctl show): the JSON
  // of its last emit and all of its text.
  void collect(const std::function<void()>& part, nlohmann::json& json, std::string& plain);

  // The --confirm question. While it waits, the backend keeps what changed
  // so far and lets go of the machine (other commands may run); afterwards
  // it loads the machine as it is then, with the object made again and the
  // device opened again, so that keeping or restoring applies to that.
  KeepAnswer askToKeep(const std::string& question, int seconds);

  // Keeps what the command changed; throws CommandError when that failed.
  void finish(const std::string& commandLine);
  void setCommandLine(const std::string& line) { commandLine_ = line; }

  // --dry-run: changes are not kept (or not made), and printOutput prints
  // what they would have been instead of the command's own output.
  bool dryRun() const { return options_.dryRun; }
  // A file the command would write; under --dry-run it is listed, not written.
  bool writesFile(const std::string& path);

 private:
  void createObject();

  GlobalOptions options_;
  bool changing_;
  std::string commandLine_;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<Hal> hal_;
  FailureContext context_;
  DisplayDeviceRecord record_{};
  bool notedFailSafe_ = false;
  std::string output_;
  std::vector<std::string> filesNotWritten_;
  struct Collected {
    nlohmann::json json;
    std::string plain;
  };
  Collected* collecting_ = nullptr;
};

}  // namespace kvctl
