// monitor, adjust a|b [set]: the monitor's description and its two geometry pairs.
#include <ctype.h>

#include <memory>

#include "arguments.h"
#include "commands/common.h"

namespace kvctl {

using nlohmann::json;

namespace {

// Both values stay as text here. adjustArguments turns them into signed numbers, once in the
// argument check and again when the set command runs.
struct AdjustArguments {
  std::string first, second;
};

json adjustJson(const AdjustPair& p) {
  // The outer braces hold key and value pairs, so they become a JSON object. The inner four plain
  // numbers become an array, so "info" reads as a list in the order Item1 to Item4.
  return {{"first", p.first}, {"second", p.second}, {"info", {p.info.Item1, p.info.Item2, p.info.Item3, p.info.Item4}}};
}

std::string adjustText(const AdjustPair& p) {
  return std::to_string(p.first) + ", " + std::to_string(p.second) + "  (info " + std::to_string(p.info.Item1) + " " +
         std::to_string(p.info.Item2) + " " + std::to_string(p.info.Item3) + " " + std::to_string(p.info.Item4) + ")";
}

// toupper returns an int, so the cast is needed to append a letter: 'a' gives "geometry A".
std::string pairName(char pair) { return std::string("geometry ") + static_cast<char>(toupper(pair)); }

// All three questions are asked before any result is judged, so a monitor that answers only some
// of them still gets a report. Parts not answered become null in the JSON and a phrase in the
// text, and the errors follow after the output.
void monitorCommand(Session& s) {
  MonitorInfoRecord record;
  HalResult info = s.hal().getMonitorInfo(record);
  AdjustPair a, b;
  HalResult ra = s.hal().getMonitorAdjust('a', a), rb = s.hal().getMonitorAdjust('b', b);
  std::string description = fieldText(record.MonitorDescription);
  json j = {{"device", s.device()}};
  // Two conditions must hold: the lookup succeeded and the record is marked Valid. A successful
  // lookup without Valid still gives null here, and the text below then says "no mode list in the
  // registry" instead of "not found".
  j["monitor"] = info == HAL_OK && record.Valid
                     ? json({{"description", description}, {"maxWidth", record.MaxWidth}, {"maxHeight", record.MaxHeight}})
                     : json(nullptr);
  j["adjustA"] = ra == HAL_OK ? adjustJson(a) : json(nullptr);
  j["adjustB"] = rb == HAL_OK ? adjustJson(b) : json(nullptr);
  Facts facts;
  if (info == HAL_OK && record.Valid) {
    facts.add("Monitor", description);
    facts.add("Largest resolution", sizeText(record.MaxWidth, record.MaxHeight));
  } else {
    facts.add("Monitor", info == HAL_OK ? "no mode list in the registry" : "not found in the registry");
  }
  facts.add("Geometry A", ra == HAL_OK ? adjustText(a) : "not answered");
  facts.add("Geometry B", rb == HAL_OK ? adjustText(b) : "not answered");
  s.emit(j, facts.text());
  // This result gets its own exit status and a hint for the user, so it has to be tested ahead of
  // the general check of the same value below.
  if (info == HAL_MODE_FAILED) {
    throw CommandError(kExitModeFailed, "the monitor is not described in the registry (a key on the path from its "
                                        "device node to its class key is missing); reinstall the monitor in Control "
                                        "Panel, Display, Settings");
  }
  s.check(info, "describe the monitor");
  s.check(ra, "read monitor geometry A");
  s.check(rb, "read monitor geometry B");
}

// Unlike the monitor command, this one checks the result before it builds any output, because
// without an answer there is nothing else to show.
void adjustCommand(Session& s, char pair) {
  AdjustPair p;
  HalResult r = s.hal().getMonitorAdjust(pair, p);
  s.check(r, "read monitor " + pairName(pair));
  Facts facts;
  facts.add("Device", s.device());
  facts.add("First", std::to_string(p.first));
  facts.add("Second", std::to_string(p.second));
  facts.add("Info", std::to_string(p.info.Item1) + " " + std::to_string(p.info.Item2) + " " +
                        std::to_string(p.info.Item3) + " " + std::to_string(p.info.Item4));
  json j = adjustJson(p);
  j["device"] = s.device();
  j["pair"] = std::string(1, pair);
  s.emit(j, facts.text());
}

void adjustSetCommand(Session& s, char pair, const AdjustArguments& a) {
  long first = 0, second = 0;
  adjustArguments(a.first, a.second, first, second);
  HalResult r = s.hal().setMonitorAdjust(pair, first, second);
  json j = {{"device", s.device()}, {"pair", std::string(1, pair)}, {"first", first}, {"second", second},
            {"result", halResultName(r)}};
  // Checked before the message is built, since that message states the new values as being in
  // effect.
  s.check(r, "set monitor " + pairName(pair));
  s.emit(j, "Monitor " + pairName(pair) + " of " + s.device() + " is now " + std::to_string(first) + ", " +
                std::to_string(second) + ".\n");
}

}  // namespace

void addMonitorCommands(CLI::App& app, CommandList& commands) {
  addDeviceCommand(app, "monitor", "Describe the monitor and show both geometry pairs", commands, Effect::Reads,
                   monitorCommand);

  CLI::App* adjust = app.add_subcommand("adjust", "Show or set a monitor geometry pair: adjust a|b [set X Y]");
  // With exactly one subcommand required, "adjust" alone is a usage error. The pair letters below
  // carry no such rule, so "adjust a" shows the pair and "adjust a set 3 -2" changes it.
  adjust->require_subcommand(1);
  // The callbacks run after this loop has ended, so they capture the letter by value.
  for (char pair : {'a', 'b'}) {
    auto* sub = addDeviceCommand(*adjust, std::string(1, pair),
                                 std::string("Monitor geometry pair ") + static_cast<char>(toupper(pair)), commands,
                                 Effect::Reads, [pair](Session& s) { adjustCommand(s, pair); });
    // Each pair has its own arguments. The options write into them during parsing and the
    // callbacks read them later, so shared ownership keeps them alive after this function returns.
    auto a = std::make_shared<AdjustArguments>();
    auto* set = addDeviceCommand(
        *sub, "set", "Set the pair", commands, Effect::Changes,
        [pair, a](Session& s) { adjustSetCommand(s, pair, *a); },
        [a] {
          // The numbers are dropped here. The call matters only for its failure when a text is not
          // acceptable.
          long first = 0, second = 0;
          adjustArguments(a->first, a->second, first, second);
        });
    set->add_option("FIRST", a->first, "signed whole number")->required();
    set->add_option("SECOND", a->second, "signed whole number")->required();
  }
}

}  // namespace kvctl
