/*
 * Builds the command tree on the CLI11 app and fills a list pairing each subcommand with the
 * function that runs it. Nothing runs during registration; the callbacks are stored in Command
 * records. A command either runs alone, gets a Session, or, through addDeviceCommand, gets a
 * Session whose device has been opened first.
 */
#include "commands.h"

#include <stdio.h>

#include "output.h"
#include "shell_docs.h"
#include "usage.h"

namespace kvctl {

void addCommands(CLI::App& app, GlobalOptions& options, CommandList& commands) {
  addDeviceCommands(app, commands);
  addShowCommand(app, commands);
  addModeCommands(app, commands);
  addViewportCommands(app, commands);
  addRefreshCommands(app, commands);
  addMonitorCommands(app, commands);
  addGammaCommands(app, commands);
  addInfoCommands(app, commands);
  addProfileCommands(app, commands);
#if defined(_WIN32)
  // The list's size before the machine commands are added is the index of the first of them, which
  // tells requireMachineFolder where they begin. The document commands join the list only after
  // that call.
  size_t machineCommands = commands.size();
  addMachineCommands(app, options, commands);
  requireMachineFolder(commands, machineCommands, options);
#else
  addMachineCommands(app, options, commands);
#endif
  addDocumentCommands(app, commands);
}

Command aloneCommand(CLI::App* app, std::function<void()> run) {
  Command command;
  command.app = app;
  command.runAlone = std::move(run);
  return command;
}

Command sessionCommand(CLI::App* app, std::function<void(Session&)> run) {
  Command command;
  command.app = app;
  command.run = std::move(run);
  return command;
}

void addDocumentCommands(CLI::App& app, CommandList& commands) {
  CLI::App* completion = app.add_subcommand("completion", "Print the bash completion script: completion bash");
  completion->require_subcommand(1);
  CLI::App* bash = completion->add_subcommand("bash", "Print the bash completion script (source <(kvctl completion bash))");
  // The script is built when the command runs, so it covers subcommands registered later as well.
  // app is captured by reference and must outlive the list.
  commands.push_back(aloneCommand(bash, [&app] { writeOut(bashCompletion(app)); }));
  CLI::App* man = app.add_subcommand("man", "Print the manual page kvctl(1) in man(7) form (kvctl man | man -l -)");
  commands.push_back(aloneCommand(man, [&app] { writeOut(manPage(app)); }));
}

CLI::App* addDeviceCommand(CLI::App& parent, const std::string& name, const std::string& description,
                           CommandList& commands, Effect effect, std::function<void(Session&)> run,
                           std::function<void()> check) {
  CLI::App* sub = parent.add_subcommand(name, description);
  Command command = sessionCommand(sub, [run](Session& s) {
    s.openDevice();
    run(s);
  });
  command.check = std::move(check);
  command.changes = effect == Effect::Changes;
  // The body without the openDevice step that the session wrapper puts before it. run is copied
  // here and into the wrapper, as both need it.
  command.onDevice = run;
  commands.push_back(std::move(command));
  if (effect == Effect::Changes) {
    // CLI11 keeps a reference to the flag's bool, so it lives on the heap: its address stays the
    // same when the Command is moved within a growing list.
    commands.back().dryRun = std::make_shared<bool>(false);
    sub->add_flag("--dry-run", *commands.back().dryRun,
                  "Show the calls the change would make and what it would write; change nothing");
  }
  return sub;
}

// seconds is bound by reference: it must live until parsing is done, and it keeps the caller's
// value when the option is not given.
void addConfirmOption(CLI::App& command, int& seconds) {
  command.add_option("--confirm", seconds, "Ask to keep the change; restore it after SECONDS without a yes")
      ->type_name("SECONDS")
      ->check(wholeNumber(1, 3600, "seconds"));
}

}  // namespace kvctl
