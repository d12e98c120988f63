/*
 * Turns the rehearsal of a command, or else the list of calls it held back, into one report in two
 * forms, JSON and indented text. Both forms are made from the same calls, writes and files, so
 * they agree.
 */
#include "dry_run.h"

namespace kvctl {

using nlohmann::json;

DryRunReport dryRunReport(const std::string& device, const json& rehearsal, const std::vector<std::string>& skipped,
                          const std::vector<std::string>& files) {
  DryRunReport report;
  json calls = json::array();
  // Null means that the writes are unknown, an empty array that there are none; the text below
  // words the two differently.
  json writes = nullptr;
  if (rehearsal.is_object()) {
    calls = rehearsal.at("calls");
    writes = rehearsal.at("writes");
  } else {
    for (const std::string& call : skipped) calls.push_back({{"call", call}, {"result", nullptr}, {"system", nullptr}});
  }
  report.json = {{"dryRun", true}, {"device", device}, {"calls", calls}, {"writes", writes}, {"files", files}};
  std::string& text = report.text;
  text = "Dry run on " + device + ": nothing was changed.\n";
  text += calls.empty() ? "The command would make no changing call.\n" : "The command would call:\n";
  for (const json& call : calls) {
    text += "  " + call.at("call").get<std::string>();
    if (!call.at("result").is_null()) text += " = " + call.at("result").get<std::string>();
    text += "\n";
    // Null means there is no account of what the call would send to the system; skipped calls
    // always have it.
    if (call.at("system").is_null()) continue;
    for (const json& action : call.at("system")) text += "    " + action.get<std::string>() + "\n";
  }
  if (writes.is_null()) {
    text += "What the library would write is known only once it runs.\n";
  } else {
    text += writes.empty() ? "It would write nothing.\n" : "It would write:\n";
    for (const json& line : writes) text += "  " + line.get<std::string>() + "\n";
  }
  for (const std::string& file : files) text += "It would write the file " + file + ".\n";
  return report;
}

}  // namespace kvctl
