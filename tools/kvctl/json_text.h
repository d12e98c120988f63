// JSON as kvctl writes it. Paths, device names and arguments come from the
// system in its own code page, not always UTF-8 ("Pr\xFCfung" in Windows-1252):
// such a byte is written as U+FFFD instead of ending the command.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace kvctl {

// `indent` as nlohmann::json::dump takes it: -1 for one line.
inline std::string jsonText(const nlohmann::json& value, int indent = -1) {
  return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A text as jsonText writes it and a JSON file then gives it back: what a
// file kvctl wrote holds of a path in the system's code page.
inline std::string asWrittenInJson(const std::string& text) {
  return nlohmann::json::parse(jsonText(nlohmann::json(text))).get<std::string>();
}

}  // namespace kvctl
