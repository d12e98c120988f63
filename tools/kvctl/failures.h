// What kvctl tells the user when something does not work: one line that says
// what happened and what to do, and an exit status per kind of failure.
#pragma once

#include <stdexcept>
#include <string>

#include "kvhal.h"

namespace kvctl {

// Exit statuses. A library failure exits with 10 + its HalResult.
enum ExitStatus {
  kExitOk = 0,
  kExitInternal = 1,        // a result the library should not give
  kExitUsage = 2,           // bad command line or argument
  kExitNoObject = 3,        // the display-control object could not be created
  kExitNoDevice = 4,        // --device names no device the system lists
  kExitRefused = 5,         // an unlisted mode or rate, or a profile that does not fit, without --force
  kExitRestored = 6,        // the change was not confirmed and was undone
  kExitFile = 7,            // a profile, gamma or plot file could not be read or written
  kExitMachine = 8,         // the machine folder could not be made, loaded or saved (or is damaged)
  kExitNotHere = 9,         // a command of the emulated machine on the real system
  kExitModeFailed = 10 + HAL_MODE_FAILED,  // 11
  kExitDriver = 10 + HAL_FAIL,             // 14
  kExitBadFlags = 10 + HAL_BAD_FLAGS,      // 15
  kExitRestart = 10 + HAL_RESTART,         // 16
  kExitSafeMode = 10 + HAL_SAFE_MODE,      // 19
  kExitOutput = 20,         // standard output could not be written
  kExitDiffers = 21,        // profile diff: applying the profile would change something
  kExitBusy = 22,           // another program held the machine folder's lock for all of --wait
};

// The exit status table as shown in the help text.
const char* exitStatusHelp();

// Thrown by a command to end with a message and a status; with an empty
// message the status alone (the command's output says it all).
struct CommandError : std::runtime_error {
  CommandError(int status, const std::string& message) : std::runtime_error(message), status(status) {}
  int status;
};

// Usage errors found after parsing (a malformed WIDTHxHEIGHT, a gamma out of
// range): the message and the command's usage.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What kvctl knows about the device when a method fails.
struct FailureContext {
  std::string device;
  HalResult openResult = HAL_OK;
  bool failSafe = false;
};

// The error for `result` from the method that was to `action` ("set the
// refresh rate to 75 Hz"). Not for HAL_OK.
CommandError halFailure(const FailureContext& context, HalResult result, const std::string& action);

}  // namespace kvctl
