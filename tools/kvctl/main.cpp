// kvctl: the command-line display-settings client of KVHAL.
//
//   kvctl devices
//   kvctl --device Display2 refresh set 75 --confirm 15
//   kvctl --json gamma
#include <stdio.h>

#include <CLI/CLI.hpp>

#include "commands.h"
#include "failures.h"
#include "output.h"
#include "session.h"
#include "usage.h"
#include "version.h"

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

// What became of the command's change, for a failure after it: set once the
// backend kept what a changing command changed.
bool changeKept = false;

int run(const Command& command, const GlobalOptions& options, const std::string& line) {
  if (command.runAlone) {
    command.runAlone();
    return kExitOk;
  }
  if (command.check) command.check();
  GlobalOptions chosen = options;
  chosen.dryRun = command.dryRun && *command.dryRun;
  Session session(chosen, command.changes);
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
  changeKept = command.changes && !chosen.dryRun && status == kExitOk;
  session.printOutput();
  if (status != kExitOk) throw CommandError(status, message);
  return kExitOk;
}

// Standard output that could not be written (a full disk, a closed file) is
// a failure of its own: the command's own failure, when it had one, stands;
// otherwise kvctl says so, and whether the change was kept all the same.
int checkedOutput(bool json, int status) {
  std::string failure = outputFailure();
  if (failure.empty()) return status;
  std::string message = "cannot write to standard output (" + failure + ")";
  if (status != kExitOk) {
    note(message);
    return status;
  }
  if (changeKept) message += "; the change was made and kept all the same";
  return reportFailure(json, kExitOutput, message, nullptr);
}

int dispatch(CLI::App& app, CommandList& commands, const GlobalOptions& options, bool json, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    const Command* command = chosenCommand(commands);
    writeOut(command ? helpOf(*command->app) : app.help());
    return kExitOk;
  } catch (const CLI::CallForVersion&) {
    writeOut(std::string("kvctl ") + kVersion + "\n");
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    const CLI::App* reached = &app;
    for (const CLI::App* sub = &app; sub;) {
      reached = sub;
      auto parsed = sub->get_subcommands([](const CLI::App* a) { return a->parsed(); });
      sub = parsed.empty() ? nullptr : parsed.front();
    }
    return reportFailure(json, kExitUsage, parseErrorText(app, *reached, e), reached);
  }
  const Command* command = chosenCommand(commands);
  if (!command) return reportFailure(json, kExitUsage, "give a command", &app);
  try {
    return run(*command, options, commandLine(argc, argv));
  } catch (const UsageError& e) {
    return reportFailure(json, kExitUsage, e.what(), command->app);
  } catch (const CommandError& e) {
    if (!*e.what()) return e.status;
    return reportFailure(json, e.status, e.what(), nullptr);
  } catch (const std::exception& e) {
    return reportFailure(json, kExitInternal, e.what(), nullptr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"kvctl: display settings (devices, modes, refresh rates, viewport, monitor, gamma) through KVHAL",
               "kvctl"};
  app.require_subcommand(1);
  // Only the options kvctl defines are options: on Windows "/tmp/x" is a
  // path from the drive's root, not a "/option" (the subcommands inherit this).
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", std::string("kvctl ") + kVersion);
  app.fallthrough();
  GlobalOptions options;
  app.add_option("--machine", options.machine,
                 "Emulated machine folder, made by 'kvctl machine new' (default: $KVCTL_MACHINE, else "
                 "~/.kvctl/machine; only ~/.kvctl/machine is made on first use)")
      ->check(notEmpty("a folder"));
  app.add_option("--device", options.device, "Display device, e.g. \\\\.\\Display2 or Display2 (default: the primary)")
      ->check(notEmpty("a device"));
  app.add_flag("--json", options.json, "Machine-readable output");
  app.add_flag("--yes", options.yes, "Keep a --confirm change without asking");
  app.add_option("--wait", options.waitSeconds,
                 "Seconds to wait for a machine folder that another kvctl command is using (default 10)")
      ->type_name("SECONDS")
      ->check(wholeNumber(0, 3600, "seconds"));
  CommandList commands;
  addCommands(app, options, commands);
  // The exit statuses once, in the main help; each command's help points there.
  std::vector<CLI::App*> groups = {&app};
  while (!groups.empty()) {
    CLI::App* group = groups.back();
    groups.pop_back();
    for (CLI::App* sub : group->get_subcommands([](CLI::App*) { return true; })) {
      sub->footer("Exit status: see 'kvctl --help'.");
      groups.push_back(sub);
    }
  }
  app.footer(exitStatusHelp());
  const bool json = jsonWanted(argc, argv);
  setJsonNotes(json);
  return checkedOutput(json, dispatch(app, commands, options, json, argc, argv));
}
