/*
 * Works on text and JSON already in memory, and keeps no state between calls. One path filters a
 * trace: calls are picked by name, then their system calls by action and packet fields. The other
 * compares two snapshots: each registry text becomes a sorted map of keys and values, each
 * description a parsed document, and the differences go into one list, registry first.
 */
#include "rehearsal.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

namespace kvctl {

using nlohmann::json;

namespace {

bool changes(const std::string& call) {
  // The "::" ties the match to the start of the method's name: "X::SetMode" counts,
  // "X::GetSettings" does not.
  return call.find("::Set") != std::string::npos || call.find("::Reset") != std::string::npos;
}

// System calls that change the display, the registry or the driver's state.
bool writes(const json& item) {
  const std::string action = item.at("action").get<std::string>();
  for (const char* name : {"ChangeDisplaySettings", "RegSetValue", "RegDeleteValue", "RegDeleteKey", "RegCreateKey"}) {
    // A match at position 0 is a prefix test, so variants such as RegSetValueExA count too.
    if (action.rfind(name, 0) == 0) return true;
  }
  // An escape is judged by its decoded fields alone; one without a packet is not listed.
  if (action.rfind("ExtEscape", 0) != 0 || !item.contains("packet")) return false;
  for (const json& field : item["packet"].at("fields")) {
    if (field.at(0).get<std::string>().find("(sent)") != std::string::npos) return true;
  }
  return false;
}

// key (without its brackets, so that a key sorts before its subkeys) ->
// value name -> its whole line; a key without values maps to nothing.
using Sections = std::map<std::string, std::map<std::string, std::string>>;

// The next line with its continuations ("...,\" then "  ...") joined.
void dropCarriageReturn(std::string& line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

bool logicalLine(std::istringstream& lines, std::string& line) {
  if (!std::getline(lines, line)) return false;
  dropCarriageReturn(line);
  std::string next;
  // The next line is read only after a trailing backslash, which is dropped only once that read
  // succeeds.
  while (!line.empty() && line.back() == '\\' && std::getline(lines, next)) {
    dropCarriageReturn(next);
    line.pop_back();
    // A line of spaces only gives npos; min turns that into the line's size, so substr returns an
    // empty text instead of throwing.
    line += next.substr(std::min(next.find_first_not_of(' '), next.size()));
  }
  return true;
}

// A value's line as shown: long data is cut.
std::string shown(const std::string& line) {
  const size_t most = 120;
  return line.size() <= most ? line : line.substr(0, most) + "...";
}

Sections sections(const std::string& regedit4) {
  Sections result;
  std::istringstream lines(regedit4);
  std::string line, key;
  while (logicalLine(lines, line)) {
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
      key = line.substr(1, line.size() - 2);
      // The bare index creates the entry, so a key without values is still compared.
      result[key];
    } else if (!key.empty() && !line.empty() && (line[0] == '"' || line[0] == '@')) {
      // The name keeps its quotes: "Mode"=dword:1 has its closing quote at 5, so the first 6
      // characters are the name. A value called "@" thus stays apart from the default value @.
      size_t end = line[0] == '@' ? 1 : line.find("\"=", 1) + 1;
      result[key][line.substr(0, end)] = line;
    }
  }
  return result;
}

void registryWrites(const std::string& before, const std::string& after, std::vector<std::string>& out) {
  Sections old = sections(before), now = sections(after);
  for (const auto& [key, values] : now) {
    auto was = old.find(key);
    if (was == old.end() && values.empty()) out.push_back("registry.reg: + [" + key + "]");
    for (const auto& [name, line] : values) {
      // Whole lines are compared, uncut, so a changed type counts as well as changed data.
      if (was == old.end() || !was->second.count(name) || was->second.at(name) != line) {
        out.push_back("registry.reg: + [" + key + "] " + shown(line));
      }
    }
  }
  for (const auto& [key, values] : old) {
    auto is = now.find(key);
    if (is == now.end()) {
      // A removed key gets one line; its values are not listed.
      out.push_back("registry.reg: - [" + key + "]");
      continue;
    }
    for (const auto& value : values) {
      if (!is->second.count(value.first)) out.push_back("registry.reg: - [" + key + "] " + value.first);
    }
  }
}

// A place in machine.json: the patch's path without the index into a list
// of numbers, so a whole gamma ramp is one place.
std::string place(const json& description, const std::string& path) {
  json::json_pointer pointer(path);
  if (!pointer.empty() && description.contains(pointer.parent_pointer())) {
    const json& parent = description.at(pointer.parent_pointer());
    // With a list of numbers at /gamma/red, the path /gamma/red/17 becomes /gamma/red. The first
    // element alone decides whether it is such a list.
    if (parent.is_array() && !parent.empty() && parent.front().is_number()) return pointer.parent_pointer().to_string();
  }
  return path;
}

void descriptionWrites(const std::string& before, const std::string& after, std::vector<std::string>& out) {
  json old = json::parse(before, nullptr, false), now = json::parse(after, nullptr, false);
  // Parsing without exceptions marks bad text as discarded; then no machine.json lines are given.
  if (old.is_discarded() || now.is_discarded()) return;
  std::set<std::string> seen;
  for (const json& op : json::diff(old, now)) {
    std::string where = place(now, op.at("path").get<std::string>());
    // The diff has an operation per changed element; the set lets each place through once, in the
    // diff's order.
    if (seen.insert(where).second) out.push_back("machine.json: " + where);
  }
}

}  // namespace

json changingCalls(const json& calls) {
  json result = json::array();
  for (const json& call : calls) {
    if (!changes(call.at("call").get<std::string>())) continue;
    json system = json::array();
    for (const json& item : call.at("system")) {
      if (writes(item)) system.push_back(item.at("action"));
    }
    // A changing call stays in the result even when its list of system calls is empty.
    result.push_back({{"call", call.at("call")}, {"result", call.at("result")}, {"system", system}});
  }
  return result;
}

std::vector<std::string> machineWrites(const MachineFiles& before, const MachineFiles& after) {
  std::vector<std::string> out;
  registryWrites(before.registry, after.registry, out);
  descriptionWrites(before.description, after.description, out);
  return out;
}

}  // namespace kvctl
