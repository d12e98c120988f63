// kvctl's commands, declared on a CLI11 application.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "session.h"

namespace kvctl {

// One runnable command: the (sub)command it belongs to and what it does.
// With a session the command drives the library, and the backend keeps what
// changed afterwards; without, it runs on its own (machine folder commands).
struct Command {
  CLI::App* app = nullptr;
  std::function<void(Session&)> run;      // when set: needs a session
  std::function<void()> runAlone;         // otherwise
  // Checks the arguments (and reads the files they name) before anything
  // reaches the library; throws UsageError or CommandError.
  std::function<void()> check;
};

// Usage errors found after parsing (a malformed WIDTHxHEIGHT, a gamma out of
// range): the message and the command's usage.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What the display commands' arguments parse into. The caller owns it for
// as long as the parsed commands may run.
struct CommandArguments {
  std::string mode;
  bool modeForce = false;
  int modeConfirm = 0;
  std::string viewportSize;
  std::vector<std::string> viewportOrigin;
  std::string refresh;
  bool refreshForce = false;
  int refreshConfirm = 0;
  std::string adjust[2][2];  // pair a, b: first, second
  std::string gammaPlot;
  std::string gammaSource;
  std::string profileFile;
  bool profileForce = false;
};

// The commands that work through the library, on both builds.
void addDisplayCommands(CLI::App& app, CommandArguments& arguments, std::vector<Command>& commands);
// machine, registry, trace: on the emulated machine only (on Windows they say so).
void addMachineCommands(CLI::App& app, GlobalOptions& options, std::vector<Command>& commands);

// Argument parsing shared by the commands (and their tests through the CLI).
bool parseMode(const std::string& text, DWORD& width, DWORD& height, DWORD* bitsPerPixel);
bool parseInteger(const std::string& text, long minimum, long maximum, long& value);

}  // namespace kvctl
