// kvhal_syscall_table: measures every row of the system-call budget on the
// default emulated machine and prints one JSON object per row (required and
// measured calls by function, the result, the trace of any function called
// more often than required). scripts/syscall-table.py turns it into
// docs/syscalls.md.
#include <stdio.h>

#include <string>

#include "support/syscall_budget.h"

namespace {

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if ((unsigned char)c < 0x20) {
      char escaped[8];
      snprintf(escaped, sizeof escaped, "\\u%04x", (unsigned char)c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string callsObject(const budget::Calls& calls) {
  std::string out = "{";
  for (const auto& call : calls.byFunction()) {
    if (out.size() > 1) out += ", ";
    out += quoted(call.first) + ": " + std::to_string(call.second);
  }
  return out + "}";
}

// The trace's actions of every function called more often than required.
std::string excessActions(const budget::Scenario& s, const budget::Measurement& m) {
  std::string out = "[";
  for (const std::string& action : m.actions) {
    std::string function = action.substr(0, action.find('('));
    if (m.calls.count(function) <= s.required.count(function)) continue;
    if (out.size() > 1) out += ", ";
    out += quoted(action);
  }
  return out + "]";
}

std::string kindArray(const budget::Calls& calls) {
  budget::KindCounts counts = budget::countsByKind(calls);
  std::string out = "[";
  for (int i = 0; i < budget::kKindCount; ++i) out += (i ? ", " : "") + std::to_string(counts[i]);
  return out + "]";
}

}  // namespace

int main() {
  std::string labels = "[";
  for (int i = 0; i < budget::kKindCount; ++i) labels += (i ? ", " : "") + quoted(budget::kindLabel(budget::kKinds[i]));
  printf("{\"kinds\": %s]}\n", labels.c_str());
  int mismatches = 0;
  for (const budget::Scenario& s : budget::scenarios()) {
    budget::Measurement m = budget::measure(s);
    bool ok = m.prepared && m.calls == s.required && m.result == s.expected;
    if (!ok) ++mismatches;
    printf("{\"method\": %s, \"arguments\": %s, \"state\": %s, \"expected\": %ld, \"result\": %ld, "
           "\"prepared\": %s, \"required\": %s, \"measured\": %s, \"required_kinds\": %s, \"measured_kinds\": %s, "
           "\"derivation\": %s, \"excess\": %s}\n",
           quoted(s.method).c_str(), quoted(s.arguments).c_str(), quoted(budget::stateLabel(s.state)).c_str(),
           (long)s.expected, (long)m.result, m.prepared ? "true" : "false", callsObject(s.required).c_str(),
           callsObject(m.calls).c_str(), kindArray(s.required).c_str(), kindArray(m.calls).c_str(),
           quoted(s.derivation).c_str(), excessActions(s, m).c_str());
  }
  fprintf(stderr, "%d of %zu rows differ from their budget\n", mismatches, budget::scenarios().size());
  return 0;
}
