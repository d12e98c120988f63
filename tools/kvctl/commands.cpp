#include "commands.h"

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
  return sub;
}

}  // namespace kvctl
