// modes, mode, mode set: the system's mode list and the mode in effect.
#include <memory>

#include "arguments.h"
#include "commands/common.h"

namespace kvctl {

using nlohmann::json;

namespace {

struct ModeArguments {
  std::string mode;
  bool force = false;
  int confirm = 0;
};

void modesCommand(Session& s) {
  std::vector<Mode> modes;
  s.hal().enumModes(modes);
  Mode current = currentMode(s);
  json list = json::array();
  for (const Mode& m : modes) list.push_back(modeJson(m));
  Table table({"MODE", "COLOURS", ""});
  std::vector<Mode> shown;
  for (const Mode& m : modes) {
    if (listed(shown, m)) continue;  // the system lists a mode once per refresh rate
    shown.push_back(m);
    table.add({modeText(m), depthText(m.bitsPerPixel), m == current ? "current" : ""});
  }
  std::string plain = modes.empty() ? "The system lists no modes for " + s.device() + ".\n" : table.text();
  s.emit({{"device", s.device()}, {"current", modeJson(current)}, {"modes", list}}, plain);
}

void modeCommand(Session& s) {
  Mode current = currentMode(s);
  Facts facts;
  facts.add("Device", s.device());
  facts.add("Mode", current.width ? modeText(current) + " (" + depthText(current.bitsPerPixel) + ")"
                                  : "unknown (the system reports no mode for this device)");
  s.emit({{"device", s.device()}, {"mode", modeJson(current)}}, facts.text());
}

void modeSetCommand(Session& s, const ModeArguments& a) {
  Mode wanted = modeArgument(a.mode);
  Mode previous = currentMode(s);
  if (!wanted.bitsPerPixel) wanted.bitsPerPixel = previous.bitsPerPixel;
  if (!a.force) {
    std::vector<Mode> modes;
    s.hal().enumModes(modes);
    if (!listed(modes, wanted)) {
      throw CommandError(kExitRefused, modeText(wanted) + " is not a mode that the system lists for " + s.device() +
                                           "; nothing was changed (see 'kvctl modes', or add --force to try it)");
    }
  }
  json result = {{"device", s.device()}, {"previous", modeJson(previous)}, {"mode", modeJson(wanted)}};
  confirmedChange(
      s, a.confirm, modeText(wanted), result,
      [&] {
        HalResult r = s.hal().setMode(wanted);
        result["result"] = halResultName(r);
        s.check(r, "change the mode to " + modeText(wanted));
      },
      [&] { return s.hal().setMode(previous); });
  s.emit(result, "Mode of " + s.device() + " is now " + modeText(wanted) + " (was " + modeText(previous) + ").\n");
}

}  // namespace

void addModeCommands(CLI::App& app, CommandList& commands) {
  addDeviceCommand(app, "modes", "List the display modes the system offers", commands, Effect::Reads, modesCommand);

  auto* mode = addDeviceCommand(app, "mode", "Show the mode in effect (or: mode set WIDTHxHEIGHT[xBPP])", commands,
                                Effect::Reads, modeCommand);
  auto a = std::make_shared<ModeArguments>();
  auto* set = addDeviceCommand(
      *mode, "set", "Change the display mode", commands, Effect::Changes, [a](Session& s) { modeSetCommand(s, *a); },
      [a] { modeArgument(a->mode); });
  set->add_option("MODE", a->mode, "WIDTHxHEIGHT or WIDTHxHEIGHTxBPP, e.g. 1024x768x16")->required();
  set->add_flag("--force", a->force, "Try a mode that 'kvctl modes' does not list");
  set->add_option("--confirm", a->confirm, "Ask to keep the change; restore it after SECONDS without a yes")
      ->check(CLI::Range(1, 3600));
}

}  // namespace kvctl
