// One kvctl command's run: the backend, the display-control object, the
// chosen device, and the output form.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "backend.h"
#include "failures.h"
#include "hal.h"

namespace kvctl {

struct GlobalOptions {
  std::string machine;  // --machine DIR (host)
  std::string device;   // --device NAME; empty: the primary
  bool json = false;    // --json
  bool yes = false;     // --yes
};

class Session {
 public:
  // Opens the backend and creates the object; throws CommandError.
  explicit Session(const GlobalOptions& options);

  Backend& backend() { return *backend_; }
  Hal& hal() { return *hal_; }
  const GlobalOptions& options() const { return options_; }

  // Lists the devices, picks --device (or the primary) and opens it. Open
  // failing is not an error here: the methods then fail, and `context()`
  // lets their messages say why.
  void openDevice();
  const std::string& device() const { return context_.device; }
  const FailureContext& context() const { return context_; }
  bool failSafe() const { return context_.failSafe; }

  // Throws the message for a failed method.
  [[noreturn]] void fail(HalResult result, const std::string& action) const;
  void check(HalResult result, const std::string& action) const {
    if (result != HAL_OK) fail(result, action);
  }

  // Prints the result: the JSON with --json, else the plain text.
  void emit(const nlohmann::json& json, const std::string& plain) const;

 private:
  GlobalOptions options_;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<Hal> hal_;
  FailureContext context_;
};

}  // namespace kvctl
