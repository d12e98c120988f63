// resolutions, viewport, viewport set: the driver's viewport for the mode in effect.
#include <memory>

#include "arguments.h"
#include "commands/common.h"

namespace kvctl {

using nlohmann::json;

namespace {

struct ViewportArguments {
  std::string size;
  std::vector<std::string> origin;
};

void resolutionsCommand(Session& s) {
  std::vector<ResolutionRecord> resolutions;
  HalResult r = s.hal().enumResolutions(resolutions);
  s.check(r, "list the viewport resolutions");
  json list = json::array();
  Table table({"RESOLUTION", "WIDTH", "HEIGHT"});
  for (const ResolutionRecord& res : resolutions) {
    list.push_back({{"width", res.Width}, {"height", res.Height}});
    table.add({sizeText(res.Width, res.Height), std::to_string(res.Width), std::to_string(res.Height)});
  }
  s.emit({{"device", s.device()}, {"resolutions", list}},
         resolutions.empty() ? "The driver lists no resolutions for the mode in effect.\n" : table.text());
}

void viewportCommand(Session& s) {
  DWORD width = 0, height = 0;
  s.hal().getViewportSize(width, height);
  LONG first = 0, second = 0;
  HalResult origin = s.hal().getViewportOrigin(first, second);
  json j = {{"device", s.device()}, {"size", {{"width", width}, {"height", height}}}};
  j["origin"] = origin == HAL_OK ? json({{"first", first}, {"second", second}}) : json(nullptr);
  Facts facts;
  facts.add("Device", s.device());
  facts.add("Size", sizeText(width, height));
  facts.add("Origin", origin == HAL_OK ? std::to_string(first) + ", " + std::to_string(second) : "not answered");
  s.emit(j, facts.text());
  s.check(origin, "read the viewport origin");
}

void viewportSetCommand(Session& s, const ViewportArguments& a) {
  ViewportChange change = viewportArguments(a.size, a.origin);
  json j = {{"device", s.device()}};
  std::string plain;
  if (change.setSize) {
    HalResult r = s.hal().setViewportSize(change.width, change.height);
    j["sizeResult"] = halResultName(r);
    s.check(r, "set the viewport size to " + sizeText(change.width, change.height));
    plain += "Viewport size of " + s.device() + " is now " + sizeText(change.width, change.height) + ".\n";
  }
  if (change.setOrigin) {
    HalResult r = s.hal().setViewportOrigin(change.first, change.second);
    j["originResult"] = halResultName(r);
    s.check(r, "set the viewport origin");
    plain += "Viewport origin of " + s.device() + " is now " + std::to_string(change.first) + ", " +
             std::to_string(change.second) + ".\n";
  }
  s.emit(j, plain);
}

}  // namespace

void addViewportCommands(CLI::App& app, CommandList& commands) {
  addDeviceCommand(app, "resolutions", "List the resolutions of the driver's viewport for the mode in effect",
                   commands, Effect::Reads, resolutionsCommand);

  auto* viewport = addDeviceCommand(app, "viewport", "Show the viewport size and origin (or: viewport set)",
                                    commands, Effect::Reads, viewportCommand);
  auto a = std::make_shared<ViewportArguments>();
  auto* set = addDeviceCommand(
      *viewport, "set", "Set the viewport size and/or origin", commands, Effect::Changes,
      [a](Session& s) { viewportSetCommand(s, *a); }, [a] { viewportArguments(a->size, a->origin); });
  set->add_option("SIZE", a->size, "WIDTHxHEIGHT");
  set->add_option("--origin", a->origin, "FIRST SECOND")->expected(2)->allow_extra_args(false);
}

}  // namespace kvctl
