// The terminal through termios and escape sequences, its settings restored on every way out.
#include "os/terminal.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <iterator>

namespace kestrum {
namespace {

// The settings to put back, for the signal handlers too: one terminal, one wait at a time.
termios savedSettings{};
volatile std::sig_atomic_t settingsSaved = 0;

// The signals whose default ends the program; each finds the terminal put back first.
constexpr int endingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM,   SIGPIPE, SIGALRM,
                                 SIGUSR1, SIGUSR2, SIGXCPU, SIGVTALRM, SIGPROF};

extern "C" void restoreAndEnd(int signal) {
  if (settingsSaved) ::tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
  ::signal(signal, SIG_DFL);
  ::raise(signal);  // delivered with the default action as soon as this handler returns
}

// Character at a time, no echo, for as long as the object lives. Signals that would end the
// program with their default action put the settings back before it ends; those that have a
// handler of their own (the stop requests) end the wait, and the destructor puts them back.
class RawInput {
 public:
  RawInput() : active_(::tcgetattr(STDIN_FILENO, &savedSettings) == 0) {
    if (!active_) return;
    settingsSaved = 1;
    for (std::size_t i = 0; i < std::size(endingSignals); ++i) {
      struct sigaction action {};
      action.sa_handler = restoreAndEnd;
      sigemptyset(&action.sa_mask);
      struct sigaction before {};
      ::sigaction(endingSignals[i], nullptr, &before);
      replaced_[i] = before.sa_handler == SIG_DFL;
      if (replaced_[i]) ::sigaction(endingSignals[i], &action, &previous_[i]);
    }
    termios raw = savedSettings;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  ~RawInput() {
    if (!active_) return;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
    settingsSaved = 0;
    for (std::size_t i = 0; i < std::size(endingSignals); ++i) {
      if (replaced_[i]) ::sigaction(endingSignals[i], &previous_[i], nullptr);
    }
  }
  RawInput(const RawInput&) = delete;
  RawInput& operator=(const RawInput&) = delete;

 private:
  bool active_;
  bool replaced_[std::size(endingSignals)] = {};
  struct sigaction previous_[std::size(endingSignals)] = {};
};

bool inputWaiting(int milliseconds) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return ::poll(&input, 1, milliseconds) > 0;
}

// The bytes one key sends come together (an arrow is ESC [ A); all of them are taken, so that
// none is left for the program that reads the terminal next.
void discardRestOfKey() {
  constexpr int keyGapMilliseconds = 30;
  char bytes[64];
  while (inputWaiting(keyGapMilliseconds)) {
    if (::read(STDIN_FILENO, bytes, sizeof bytes) <= 0) return;
  }
}

}  // namespace

bool consoleIsTerminal() {
  return ::isatty(STDIN_FILENO) && outputIsTerminal();
}

bool outputIsTerminal() {
  return ::isatty(STDOUT_FILENO);
}

void clearTerminal() {
  if (!::isatty(STDOUT_FILENO)) return;
  std::fputs("\x1b[H\x1b[2J", stdout);
  std::fflush(stdout);
}

void waitForTerminalKey(const std::function<bool()>& stopping) {
  RawInput raw;
  ::tcflush(STDIN_FILENO, TCIFLUSH);  // keys typed before the question do not answer it
  while (!stopping()) {
    if (!inputWaiting(50)) continue;  // the time is up or a signal came: look at `stopping`
    char key = 0;
    if (::read(STDIN_FILENO, &key, 1) == 1) discardRestOfKey();
    return;  // a key, or the end of the input, which no key will follow
  }
}

}  // namespace kestrum
