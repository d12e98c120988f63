/*
 * Turns a parsed description into text in one recursive walk: `write` appends to a shared string,
 * asks `flat` whether a container fits on one line, and calls itself on the elements with a deeper
 * indent.
 */
#include "description_text.h"

#include "json_text.h"

namespace kvctl {

using nlohmann::json;

namespace {

bool plain(const json& value) { return !value.is_object() && !value.is_array(); }

// A list or object of plain values: written on one line.
bool flat(const json& value) {
  if (plain(value)) return true;
  for (const json& item : value) {
    if (!plain(item)) return false;
  }
  return true;
}

void write(std::string& out, const json& value, size_t indent) {
  // Tested before the signed case, because is_number_integer is true for unsigned numbers too and
  // int64_t would turn those above INT64_MAX negative.
  if (value.is_number_unsigned()) {
    out += std::to_string(value.get<uint64_t>());
    return;
  }
  if (value.is_number_integer()) {
    out += std::to_string(value.get<int64_t>());
    return;
  }
  if (plain(value) || value.empty()) {
    out += jsonText(value);
    return;
  }
  bool object = value.is_object();
  bool oneLine = flat(value);
  // At indent 2 a nested list starts its elements after a line break and four spaces; its closing
  // bracket returns to column 2.
  std::string inner = oneLine ? "" : "\n" + std::string(indent + 2, ' ');
  out += object ? '{' : '[';
  bool first = true;
  for (auto item = value.begin(); item != value.end(); ++item) {
    out += first ? "" : ",";
    out += oneLine && !first ? " " : inner;
    first = false;
    if (object) out += jsonText(json(item.key())) + ": ";
    write(out, item.value(), indent + 2);
  }
  if (!oneLine) out += "\n" + std::string(indent, ' ');
  out += object ? '}' : ']';
}

}  // namespace

std::string descriptionText(const json& description) {
  std::string out;
  write(out, description, 0);
  return out + "\n";
}

}  // namespace kvctl
