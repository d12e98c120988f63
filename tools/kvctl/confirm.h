// Asking whether to keep a display change, with a deadline.
#pragma once

#include <string>

namespace kvctl {

enum class KeepAnswer { Keep, Restore };

// With `yes`: keep without asking. When stdin is not a terminal nobody can
// answer, so restore. Otherwise print `question` to stderr and wait up to
// `seconds` for a line: "y" or "yes" keeps, anything else or no answer restores.
KeepAnswer askToKeep(const std::string& question, int seconds, bool yes);
bool stdinIsTerminal();

}  // namespace kvctl
