// machine.json's layout: indented like any JSON file people edit, with a list
// or object of plain values (a mode, a mode record, a pair) kept on one line,
// so that a machine of two displays reads in a few screens instead of a
// thousand lines of one number each.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace kvctl {

std::string descriptionText(const nlohmann::json& description);

}  // namespace kvctl
