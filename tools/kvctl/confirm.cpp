#include "confirm.h"

#include <stdio.h>

#include <chrono>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace kvctl {

bool stdinIsTerminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stdin)) != 0;
#else
  return isatty(STDIN_FILENO) != 0;
#endif
}

namespace {

// Waits for input on stdin until the deadline; true when a line can be read.
bool waitForInput(int milliseconds) {
#if defined(_WIN32)
  return WaitForSingleObject(GetStdHandle(STD_INPUT_HANDLE), static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
#else
  struct pollfd fd = {STDIN_FILENO, POLLIN, 0};
  return poll(&fd, 1, milliseconds) > 0;
#endif
}

// Drops what was typed without Enter, so that it does not reach the shell
// as the start of its next command.
void discardTypedKeys() {
#if defined(_WIN32)
  FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
#else
  tcflush(STDIN_FILENO, TCIFLUSH);
#endif
}

}  // namespace

KeepAnswer askToKeep(const std::string& question, int seconds, bool yes) {
  if (yes) return KeepAnswer::Keep;
  if (!stdinIsTerminal()) {
    fprintf(stderr, "kvctl: nobody can answer (stdin is not a terminal); restoring. Add --yes to keep the change.\n");
    return KeepAnswer::Restore;
  }
  fprintf(stderr, "%s Keep it? [y/N] (restoring in %d s) ", question.c_str(), seconds);
  fflush(stderr);
  if (!waitForInput(seconds * 1000)) {
    discardTypedKeys();
    fprintf(stderr, "\nkvctl: no answer; restoring.\n");
    return KeepAnswer::Restore;
  }
  char line[64] = {};
  if (!fgets(line, sizeof line, stdin)) return KeepAnswer::Restore;
  std::string answer(line);
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r' || answer.back() == ' ')) answer.pop_back();
  return answer == "y" || answer == "Y" || answer == "yes" ? KeepAnswer::Keep : KeepAnswer::Restore;
}

}  // namespace kvctl
