// kvctl's command table: every command is a CLI11 subcommand with what it
// runs. Each command group registers its own commands (commands/*.cpp, and
// the backend's machine commands); addCommands calls them in the order the
// help lists them.
#pragma once

#include <functional>
#include <memory>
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
  // Whether the command means to change settings (a reading command on a
  // machine that cannot be saved still answers).
  bool changes = false;
  // A device command's action alone, for a session whose device is open.
  std::function<void(Session&)> onDevice;
  // A changing command's --dry-run flag.
  std::shared_ptr<bool> dryRun = nullptr;
};

// A command that runs on its own, and one that needs a session but no open
// device.
Command aloneCommand(CLI::App* app, std::function<void()> run);
Command sessionCommand(CLI::App* app, std::function<void(Session&)> run);

enum class Effect { Reads, Changes };

using CommandList = std::vector<Command>;

// Every command of this build, registered on `app`. A group keeps the values
// its options parse into in the commands it adds, so they live as long as
// `commands`.
void addCommands(CLI::App& app, GlobalOptions& options, CommandList& commands);

// The command groups (commands/*.cpp).
void addDeviceCommands(CLI::App& app, CommandList& commands);
// show: the reading commands of one device at once (it finds them in `commands`).
void addShowCommand(CLI::App& app, CommandList& commands);
void addModeCommands(CLI::App& app, CommandList& commands);
void addViewportCommands(CLI::App& app, CommandList& commands);
void addRefreshCommands(CLI::App& app, CommandList& commands);
void addMonitorCommands(CLI::App& app, CommandList& commands);
void addGammaCommands(CLI::App& app, CommandList& commands);
void addInfoCommands(CLI::App& app, CommandList& commands);
void addProfileCommands(CLI::App& app, CommandList& commands);
// machine, registry, trace: on the emulated machine only
// (host/host_commands.cpp, in both builds).
void addMachineCommands(CLI::App& app, GlobalOptions& options, CommandList& commands);
#if defined(_WIN32)
// kvctl.exe: the machine commands from `first` on but `machine new` say that
// they need --machine when it is not given (windows/windows_backend.cpp).
void requireMachineFolder(CommandList& commands, size_t first, GlobalOptions& options);
#endif
// completion bash, man: made from the commands registered on `app` before.
void addDocumentCommands(CLI::App& app, CommandList& commands);

// Adds a subcommand whose action needs the device opened. `check` looks at
// its arguments before the library is asked anything.
CLI::App* addDeviceCommand(CLI::App& parent, const std::string& name, const std::string& description,
                           CommandList& commands, Effect effect, std::function<void(Session&)> run,
                           std::function<void()> check = nullptr);

// --confirm SECONDS: ask to keep the change, restore it after SECONDS without a yes.
void addConfirmOption(CLI::App& command, int& seconds);

}  // namespace kvctl
