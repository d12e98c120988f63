#include "commands.h"

#include "usage.h"

namespace kvctl {

void addCommands(CLI::App& app, GlobalOptions& options, CommandList& commands) {
  addDeviceCommands(app, commands);
  addModeCommands(app, commands);
  addViewportCommands(app, commands);
  addRefreshCommands(app, commands);
  addMonitorCommands(app, commands);
  addGammaCommands(app, commands);
  addInfoCommands(app, commands);
  addProfileCommands(app, commands);
  addMachineCommands(app, options, commands);
}

CLI::App* addDeviceCommand(CLI::App& parent, const std::string& name, const std::string& description,
                           CommandList& commands, Effect effect, std::function<void(Session&)> run,
                           std::function<void()> check) {
  CLI::App* sub = parent.add_subcommand(name, description);
  commands.push_back({sub,
                      [run](Session& s) {
                        s.openDevice();
                        run(s);
                      },
                      nullptr, std::move(check), effect == Effect::Changes});
  if (effect == Effect::Changes) {
    commands.back().dryRun = std::make_shared<bool>(false);
    sub->add_flag("--dry-run", *commands.back().dryRun,
                  "Show the calls the change would make and what it would write; change nothing");
  }
  return sub;
}

void addConfirmOption(CLI::App& command, int& seconds) {
  command.add_option("--confirm", seconds, "Ask to keep the change; restore it after SECONDS without a yes")
      ->check(wholeNumber(1, 3600, "seconds"));
}

}  // namespace kvctl
