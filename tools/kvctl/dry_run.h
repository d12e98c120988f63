// What --dry-run reports instead of the command's own output: the changing
// library calls the command would make, what they would send to the system,
// and what would be written.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kvctl {

struct DryRunReport {
  nlohmann::json json;
  std::string text;
};

// `rehearsal`: the backend's account of the command run on its state in
// memory (Backend::rehearsal), or null; then `skipped` lists the calls that
// were not made. `files`: the files the command would have written.
DryRunReport dryRunReport(const std::string& device, const nlohmann::json& rehearsal,
                          const std::vector<std::string>& skipped, const std::vector<std::string>& files);

}  // namespace kvctl
