// show: the whole state of one device in one command, made of the reading
// commands' own answers (mode, resolutions, refresh, viewport, monitor,
// gamma, info), so that it says exactly what each of them says.
#include <iterator>
#include <optional>

#include "commands/common.h"

namespace kvctl {

using nlohmann::json;

namespace {

const char* const kParts[] = {"mode", "resolutions", "refresh", "viewport", "monitor", "gamma", "info"};

const Command* readingCommand(const CommandList& commands, const std::string& name) {
  for (const Command& c : commands) {
    const CLI::App* parent = c.app->get_parent();
    if (c.onDevice && c.app->get_name() == name && parent && !parent->get_parent()) return &c;
  }
  return nullptr;
}

json deviceJson(Session& s) {
  const DisplayDeviceRecord& r = s.deviceRecord();
  LONG kind = r.EscapeKind;
  return {{"name", s.device()},
          {"description", fieldText(r.Description)},
          {"escape", kind == ESC_KIND_8889 ? json(8889) : kind == ESC_KIND_8888 ? json(8888) : json(nullptr)},
          {"primary", r.PrimaryDevice != 0}};
}

std::string deviceText(const json& device) {
  std::string escape = device["escape"].is_null() ? "no KVHAL escapes" : "escape " + device["escape"].dump();
  return "Device " + device["name"].get<std::string>() + " (" + device["description"].get<std::string>() + ", " +
         escape + (device["primary"].get<bool>() ? ", primary" : "") + ")\n";
}

// Each part's answer; a part that fails is shown with its message, and the
// command ends with the first failure's status.
void showCommand(Session& s, const CommandList& commands) {
  json all = {{"device", deviceJson(s)}}, failures = json::array();
  std::string plain = deviceText(all["device"]);
  std::optional<CommandError> first;
  for (const char* name : kParts) {
    const Command* part = readingCommand(commands, name);
    json answer;
    std::string text;
    try {
      s.collect([&] { part->onDevice(s); }, answer, text);
    } catch (const CommandError& e) {
      failures.push_back({{"part", name}, {"status", e.status}, {"message", e.what()}});
      text += "not answered: " + std::string(e.what()) + "\n";
      if (!first) first = e;
    }
    all[name] = answer;
    plain += "\n== " + std::string(name) + "\n" + text;
  }
  all["failures"] = failures;
  s.emit(all, plain);
  if (first) {
    throw CommandError(first->status, std::to_string(failures.size()) + " of " + std::to_string(std::size(kParts)) +
                                          " parts were not answered; the first, " +
                                          failures[0]["part"].get<std::string>() + ": " + first->what());
  }
}

}  // namespace

void addShowCommand(CLI::App& app, CommandList& commands) {
  addDeviceCommand(app, "show",
                   "Show the whole state of the device: mode, resolutions, refresh rates, viewport, monitor, gamma "
                   "and driver facts",
                   commands, Effect::Reads, [&commands](Session& s) { showCommand(s, commands); });
}

}  // namespace kvctl
