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
};

// Usage errors found after parsing (a malformed WIDTHxHEIGHT, a gamma out of
// range): the message and the command's usage.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The commands that work through the library, on both builds.
void addDisplayCommands(CLI::App& app, GlobalOptions& options, std::vector<Command>& commands);
// machine, registry, trace: on the emulated machine only (on Windows they say so).
void addMachineCommands(CLI::App& app, GlobalOptions& options, std::vector<Command>& commands);

// Argument parsing shared by the commands (and their tests through the CLI).
bool parseMode(const std::string& text, DWORD& width, DWORD& height, DWORD* bitsPerPixel);
bool parseInteger(const std::string& text, long minimum, long maximum, long& value);

}  // namespace kvctl
