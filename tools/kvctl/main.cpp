// kvctl: the command-line display-settings client of KVHAL.
//
//   kvctl devices
//   kvctl --device Display2 refresh set 75 --confirm 15
//   kvctl --json gamma
#include <stdio.h>

#include <CLI/CLI.hpp>

#include "commands.h"
#include "failures.h"
#include "session.h"

namespace {

using namespace kvctl;

const Command* chosenCommand(const std::vector<Command>& commands) {
  // Subcommands were added after their parents: the deepest parsed one comes last.
  for (auto it = commands.rbegin(); it != commands.rend(); ++it) {
    if (it->app->parsed()) return &*it;
  }
  return nullptr;
}

std::string commandLine(int argc, char** argv) {
  std::string line = "kvctl";
  for (int i = 1; i < argc; ++i) line += std::string(" ") + argv[i];
  return line;
}

// The help of a (sub)command with its whole command line in the usage
// line ("Usage: kvctl gamma set ..."), not only its own name.
std::string helpOf(const CLI::App& app) {
  std::string parents;
  for (const CLI::App* parent = app.get_parent(); parent; parent = parent->get_parent()) {
    parents = parent->get_name() + (parents.empty() ? "" : " " + parents);
  }
  return app.help(parents);
}

int usage(const CLI::App& app, const std::string& message) {
  fprintf(stderr, "kvctl: %s\n\n%s", message.c_str(), helpOf(app).c_str());
  return kExitUsage;
}

// CLI11 reports a word that names no command as a missing subcommand; say
// which word it was.
std::string parseErrorText(const CLI::App& app, const CLI::ParseError& e) {
  std::vector<std::string> extra = app.remaining(true);
  if (!extra.empty() && dynamic_cast<const CLI::RequiredError*>(&e)) return "unknown command \"" + extra.front() + "\"";
  return e.what();
}

int run(const Command& command, const GlobalOptions& options, const std::string& line) {
  if (command.runAlone) {
    command.runAlone();
    return kExitOk;
  }
  if (command.check) command.check();
  Session session(options, command.changes);
  session.setCommandLine(line);
  int status = kExitOk;
  std::string message;
  try {
    command.run(session);
  } catch (const CommandError& e) {
    status = e.status;
    message = e.what();
  }
  session.finish(line);
  session.printOutput();
  if (status != kExitOk) throw CommandError(status, message);
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"kvctl: display settings (devices, modes, refresh rates, viewport, monitor, gamma) through KVHAL",
               "kvctl"};
  app.footer(exitStatusHelp());
  app.require_subcommand(1);
  app.fallthrough();
  GlobalOptions options;
  app.add_option("--machine", options.machine,
                 "Emulated machine folder, made by 'kvctl machine new' (default: $KVCTL_MACHINE, "
                 "else ~/.kvctl/machine, made on first use)");
  app.add_option("--device", options.device, "Display device, e.g. \\\\.\\Display2 or Display2 (default: the primary)");
  app.add_flag("--json", options.json, "Machine-readable output");
  app.add_flag("--yes", options.yes, "Keep a --confirm change without asking");
  app.add_option("--wait", options.waitSeconds,
                 "Seconds to wait for a machine folder that another kvctl command is using (default 10)")
      ->check(CLI::Range(0, 3600));
  CommandList commands;
  addCommands(app, options, commands);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    const Command* command = chosenCommand(commands);
    printf("%s", command ? helpOf(*command->app).c_str() : app.help().c_str());
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    const Command* command = chosenCommand(commands);
    return usage(command ? *command->app : app, parseErrorText(app, e));
  }
  const Command* command = chosenCommand(commands);
  if (!command) return usage(app, "give a command");
  try {
    return run(*command, options, commandLine(argc, argv));
  } catch (const UsageError& e) {
    return usage(*command->app, e.what());
  } catch (const CommandError& e) {
    fprintf(stderr, "kvctl: %s\n", e.what());
    return e.status;
  } catch (const std::exception& e) {
    fprintf(stderr, "kvctl: %s\n", e.what());
    return kExitInternal;
  }
}
