#include "confirm.h"

#include <stdio.h>

#include <chrono>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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

enum class Waited { Line, Timeout, Interrupted };

#if defined(_WIN32)

// Ctrl-C, Ctrl-Break or the console closing while the question waits: the
// handler only notes it; the waiting loop sees the note and the change is
// put back. Once noted, later ones are noted too, so the restore completes.
volatile LONG interruption = 0;

BOOL WINAPI noteInterruption(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  interruption = static_cast<LONG>(event) + 1;
  if (event == CTRL_CLOSE_EVENT) Sleep(5000);  // the system ends the process when this returns
  return TRUE;
}

struct InterruptionsNoted {
  InterruptionsNoted() { SetConsoleCtrlHandler(noteInterruption, TRUE); }
  ~InterruptionsNoted() {
    if (!interruption) SetConsoleCtrlHandler(noteInterruption, FALSE);
  }
  static std::string name() {
    LONG event = interruption - 1;
    return event == CTRL_C_EVENT ? "Ctrl-C" : event == CTRL_BREAK_EVENT ? "Ctrl-Break" : "the console closing";
  }
};

Waited waitForInput(int milliseconds) {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  for (int left = milliseconds; left > 0; left -= 100) {
    if (interruption) return Waited::Interrupted;
    if (WaitForSingleObject(input, static_cast<DWORD>(left < 100 ? left : 100)) == WAIT_OBJECT_0) return Waited::Line;
  }
  return interruption ? Waited::Interrupted : Waited::Timeout;
}

bool interrupted() { return interruption != 0; }

#else

// SIGINT, SIGTERM or SIGHUP while the question waits: the handler writes the
// signal's number to a pipe that the wait watches beside stdin, so none is
// missed between a check and the wait. Once one came, the handlers stay, so
// that the restore and the save complete.
volatile sig_atomic_t interruption = 0;
int wakeUp[2] = {-1, -1};
const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void noteInterruption(int signal) {
  if (!interruption) interruption = signal;
  int saved = errno;
  char byte = 1;
  if (write(wakeUp[1], &byte, 1) < 0) {
  }
  errno = saved;
}

struct InterruptionsNoted {
  struct sigaction before[3];
  InterruptionsNoted() {
    if (wakeUp[0] < 0 && pipe(wakeUp) == 0) {
      for (int fd : wakeUp) fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    struct sigaction noted = {};
    noted.sa_handler = noteInterruption;  // no SA_RESTART: a waiting read returns
    sigemptyset(&noted.sa_mask);
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &noted, &before[i]);
  }
  ~InterruptionsNoted() {
    if (interruption) return;
    for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &before[i], nullptr);
  }
  static std::string name() {
    return interruption == SIGINT ? "SIGINT" : interruption == SIGTERM ? "SIGTERM" : "SIGHUP";
  }
};

Waited waitForInput(int milliseconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    if (interruption) return Waited::Interrupted;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Waited::Timeout;
    struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakeUp[0], POLLIN, 0}};
    int ready = poll(fds, wakeUp[0] < 0 ? 1 : 2, static_cast<int>(left.count()));
    if (interruption) return Waited::Interrupted;
    if (ready > 0 && fds[0].revents) return Waited::Line;
    if (ready < 0 && errno != EINTR) return Waited::Timeout;
  }
}

bool interrupted() { return interruption != 0; }

#endif

// Drops what was typed without Enter, so that it does not reach the shell
// as the start of its next command.
void discardTypedKeys() {
#if defined(_WIN32)
  FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
#else
  tcflush(STDIN_FILENO, TCIFLUSH);
#endif
}

KeepAnswer restoreInterrupted() {
  discardTypedKeys();
  fprintf(stderr, "\nkvctl: interrupted (%s); restoring.\n", InterruptionsNoted::name().c_str());
  return KeepAnswer::Interrupted;
}

}  // namespace

KeepAnswer askToKeep(const std::string& question, int seconds, bool yes) {
  if (yes) return KeepAnswer::Keep;
  if (!stdinIsTerminal()) {
    fprintf(stderr, "kvctl: nobody can answer (stdin is not a terminal); restoring. Add --yes to keep the change.\n");
    return KeepAnswer::Restore;
  }
  InterruptionsNoted noted;
  fprintf(stderr, "%s Keep it? [y/N] (restoring in %d s) ", question.c_str(), seconds);
  fflush(stderr);
  Waited waited = waitForInput(seconds * 1000);
  if (waited == Waited::Interrupted) return restoreInterrupted();
  if (waited == Waited::Timeout) {
    discardTypedKeys();
    fprintf(stderr, "\nkvctl: no answer; restoring.\n");
    return KeepAnswer::Restore;
  }
  char line[64] = {};
  bool read = fgets(line, sizeof line, stdin) != nullptr;
  if (interrupted()) return restoreInterrupted();
  if (!read) return KeepAnswer::Restore;
  std::string answer(line);
  while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r' || answer.back() == ' ')) answer.pop_back();
  return answer == "y" || answer == "Y" || answer == "yes" ? KeepAnswer::Keep : KeepAnswer::Restore;
}

}  // namespace kvctl
