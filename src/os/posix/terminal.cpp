// The terminal through termios and escape sequences, its settings restored on every way out.
#include "os/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>

namespace kestrum {
namespace {

// Character at a time, no echo, for as long as the object lives.
class RawInput {
 public:
  RawInput() : active_(::tcgetattr(STDIN_FILENO, &saved_) == 0) {
    if (!active_) return;
    termios raw = saved_;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  ~RawInput() {
    if (active_) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  }
  RawInput(const RawInput&) = delete;
  RawInput& operator=(const RawInput&) = delete;

 private:
  termios saved_{};
  bool active_;
};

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
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&input, 1, 50);
    if (ready <= 0) continue;  // the time is up or a signal came: look at `stopping` again
    char key = 0;
    [[maybe_unused]] const auto got = ::read(STDIN_FILENO, &key, 1);
    return;  // a key, or the end of the input, which no key will follow
  }
}

}  // namespace kestrum
