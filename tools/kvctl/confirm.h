// Asking whether to keep a display change, with a deadline.
#pragma once

#include <string>

namespace kvctl {

// Interrupted: a signal (SIGINT, SIGTERM, SIGHUP; on Windows Ctrl-C, Ctrl-Break
// or the console closing) came while the question waited; it counts as a no.
enum class KeepAnswer { Keep, Restore, Interrupted };

// With `yes`: keep without asking. When stdin is not a terminal nobody can
// answer, so restore. Otherwise print `question` to stderr and wait up to
// `seconds` for a line: "y" or "yes" keeps, anything else or no answer restores.
// Once interrupted, later signals of those kinds are only noted, so that the
// restore and the save that follow complete.
KeepAnswer askToKeep(const std::string& question, int seconds, bool yes);
bool stdinIsTerminal();

}  // namespace kvctl
