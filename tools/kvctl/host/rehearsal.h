// What a command run on the machine in memory sent and would have written,
// for --dry-run: its changing library calls with the system calls that
// change something, and the values saving the machine folder would change.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "machine_store.h"

namespace kvctl {

// The calls of `calls` (the trace's form) that change settings (Set...,
// Reset...), each with its system calls that write or send.
nlohmann::json changingCalls(const nlohmann::json& calls);

// One line per registry value or key that would be added, changed or
// removed ("registry.reg: + [KEY] "name"=data"), then one per place of
// machine.json that would change ("machine.json: /displays/0/currentMode").
std::vector<std::string> machineWrites(const MachineFiles& before, const MachineFiles& after);

}  // namespace kvctl
