// The trace of one command: its library calls, each with the system calls it
// made and the escapes that reached a driver, kept raw while the command runs.
//
// trace.json holds it in a form that costs little to write: one line of JSON
// per library call, the packets as plain hex without their trailing zeros
// (their sizes beside them), every byte of a text outside printable ASCII as
// \u00XX (so texts in the system's code page come back byte for byte).
// Only 'kvctl trace' reads it, and decodes the packets then. The file is best
// effort: it is written after the state files, never synced, and a damaged
// one is replaced by the next command's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "emu/trace.h"

namespace kvctl {

struct TracedSystemCall {
  std::string action;                  // as emu::TraceEntry::action() writes it
  std::optional<emu::EscapeCall> escape;  // an ExtEscape that reached a driver
  // The action's parts; absent in a trace written before they were kept.
  std::optional<emu::TraceEntry> parts;
};

struct TracedCall {
  std::string call;    // "IMonitorSettings::SetRefreshRate(85)"
  std::string result;  // "HAL_OK"
  std::vector<TracedSystemCall> system;
};

struct CommandTrace {
  std::string command;
  std::vector<TracedCall> calls;
};

// trace.json's text.
std::string traceFileText(const CommandTrace& trace);
// The decoded form 'kvctl --json trace' shows and --dry-run reads:
// {"command", "calls": [{"call", "result", "system": [{"action", "function"?,
// "arguments"?, "result"?, "fault"?, "packet"?}]}]}: "arguments" is the text
// between the parentheses, "fault" true for a call failed by fault injection.
// `calls` alone is calls' array of it.
nlohmann::json decodedCalls(const std::vector<TracedCall>& calls);
// trace.json read back in the decoded form; null when the text is damaged.
// A trace written before the raw form (already decoded) is taken as it is.
nlohmann::json decodedTraceFile(const std::string& text);

}  // namespace kvctl
