// The terminal through termios and escape sequences, its settings restored on every way out.
#include "os/terminal.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <iterator>
#include <utility>
#include <vector>

namespace kestrum {
namespace {

// The settings to put back, for the signal handlers too: one terminal, one wait at a time.
termios savedSettings{};
termios rawSettings{};
volatile std::sig_atomic_t settingsSaved = 0;

// The signals whose default ends the program; each finds the terminal put back first. SIGPIPE
// and SIGXFSZ are ignored from the program's start, so a write fails instead.
std::vector<int> endingSignals() {
  std::vector<int> signals = {SIGHUP,  SIGINT,    SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2,
                              SIGXCPU, SIGVTALRM, SIGPROF, SIGABRT, SIGSEGV, SIGBUS,  SIGFPE,
                              SIGILL,  SIGTRAP,   SIGSYS,  SIGPIPE, SIGXFSZ};
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  return signals;
}

extern "C" void restoreAndEnd(int signal) {
  if (settingsSaved) ::tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
  ::signal(signal, SIG_DFL);
  ::raise(signal);  // delivered with the default action as soon as this handler returns
}

extern "C" void restoreAndStop(int signal);

// Back from Ctrl+Z and `fg`: the wait goes on, so the terminal is put in its mode again.
extern "C" void resumeRaw(int) {
  if (!settingsSaved) return;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &rawSettings);
  ::signal(SIGTSTP, restoreAndStop);
}

// Ctrl+Z: the shell gets its terminal back as it was, and the program stops.
extern "C" void restoreAndStop(int signal) {
  if (settingsSaved) ::tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
  ::signal(signal, SIG_DFL);
  ::raise(signal);  // stops once this handler returns; SIGCONT then runs resumeRaw
}

// Character at a time, no echo, for as long as the object lives. Signals that would end the
// program with their default action put the settings back before it ends; those that have a
// handler of their own (the stop requests) end the wait, and the destructor puts them back.
class RawInput {
 public:
  RawInput() : active_(::tcgetattr(STDIN_FILENO, &savedSettings) == 0) {
    if (!active_) return;
    settingsSaved = 1;
    rawSettings = savedSettings;
    rawSettings.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    rawSettings.c_cc[VMIN] = 1;
    rawSettings.c_cc[VTIME] = 0;
    for (const int signal : signals_) replace(signal, restoreAndEnd);
    replace(SIGTSTP, restoreAndStop);
    replace(SIGCONT, resumeRaw);
    ::tcsetattr(STDIN_FILENO, TCSANOW, &rawSettings);
  }
  ~RawInput() {
    if (!active_) return;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &savedSettings);
    settingsSaved = 0;
    for (const auto& [signal, before] : previous_) ::sigaction(signal, &before, nullptr);
  }
  RawInput(const RawInput&) = delete;
  RawInput& operator=(const RawInput&) = delete;

 private:
  // Only a signal left to its default is taken over: one with a handler keeps it.
  void replace(int signal, void (*handler)(int)) {
    struct sigaction before {};
    ::sigaction(signal, nullptr, &before);
    if (before.sa_handler != SIG_DFL) return;
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    previous_.emplace_back(signal, before);
  }

  bool active_;
  std::vector<int> signals_ = endingSignals();
  std::vector<std::pair<int, struct sigaction>> previous_;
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

bool startedInTerminal() {
  return ::isatty(STDIN_FILENO) || ::isatty(STDOUT_FILENO) || ::isatty(STDERR_FILENO);
}

bool noTerminalAtAll() {
  return !::isatty(STDIN_FILENO) && !::isatty(STDERR_FILENO);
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

struct TerminalKeys::Raw {
  RawInput input;
};

TerminalKeys::TerminalKeys() {
  if (::isatty(STDIN_FILENO)) raw_ = std::make_unique<Raw>();
}

TerminalKeys::~TerminalKeys() = default;

void TerminalKeys::dropTyped() {
  if (raw_) ::tcflush(STDIN_FILENO, TCIFLUSH);
}

bool TerminalKeys::keyTyped() {
  if (!raw_ || !inputWaiting(0)) return false;
  char key = 0;
  if (::read(STDIN_FILENO, &key, 1) == 1) discardRestOfKey();
  return true;
}

}  // namespace kestrum
