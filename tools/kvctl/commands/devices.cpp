// devices: the display devices the system lists and the escapes their drivers answer.
#include <stdlib.h>

#include "commands/common.h"

namespace kvctl {

using nlohmann::json;

namespace {

// Needs a session but no open device, so it also lists devices whose drivers answer neither
// escape.
void devicesCommand(Session& s) {
  std::vector<DisplayDeviceRecord> devices;
  s.hal().enumDevices(devices);
  s.noteFailSafe();
  json list = json::array();
  Table table({"NAME", "DESCRIPTION", "ESCAPES", "ATTACHED", "PRIMARY"});
  for (const DisplayDeviceRecord& d : devices) {
    std::string name = fieldText(d.Name);
    std::string description = fieldText(d.Description);
    // In fail-safe boot no driver is asked: its kind is unknown, not none.
    bool notAsked = s.failSafe() && d.EscapeKind == ESC_KIND_NONE;
    const char* escapes = d.EscapeKind == ESC_KIND_8889   ? "8889"
                          : d.EscapeKind == ESC_KIND_8888 ? "8888"
                          : notAsked                      ? "not asked"
                                                          : "none";
    list.push_back({{"name", name},
                    {"description", description},
                    {"escapeKind", notAsked ? json(nullptr) : json(d.EscapeKind)},
                    {"escape", d.EscapeKind == ESC_KIND_NONE ? json(nullptr) : json(atoi(escapes))},
                    {"attached", d.AttachedToDesktop != 0},
                    {"primary", d.PrimaryDevice != 0}});
    table.add({name, description, escapes, d.AttachedToDesktop ? "yes" : "no", d.PrimaryDevice ? "yes" : "no"});
  }
  // Only the plain text changes when there are no devices; the JSON still carries "devices", as an
  // empty array, so scripts need no special case.
  std::string plain = devices.empty() ? "The system lists no display devices.\n" : table.text();
  s.emit({{"devices", list}}, plain);
}

}  // namespace

void addDeviceCommands(CLI::App& app, CommandList& commands) {
  CLI::App* devices = app.add_subcommand("devices", "List the display devices and the escapes their drivers answer");
  commands.push_back(sessionCommand(devices, devicesCommand));
}

}  // namespace kvctl
