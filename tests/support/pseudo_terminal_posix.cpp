// A pseudo-terminal from posix_openpt, read through its controlling side.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

#include "support/pseudo_terminal.h"

namespace kestrum::test_support {

using Clock = std::chrono::steady_clock;

PseudoTerminal::PseudoTerminal() {
  // O_NOCTTY keeps this terminal from becoming the test process's own controlling terminal, and
  // O_CLOEXEC keeps the descriptor out of programs it starts.
  controller_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (controller_ < 0 || ::grantpt(controller_) != 0 || ::unlockpt(controller_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  // Can be opened only once unlockpt has released the pair.
  child_ = ::open(::ptsname(controller_), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (child_ < 0) throw std::runtime_error("cannot open the pseudo-terminal");
  termios mode{};
  ::tcgetattr(child_, &mode);
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // what the program writes, byte for byte
  ::tcsetattr(child_, TCSANOW, &mode);
}

PseudoTerminal::~PseudoTerminal() {
  ::close(child_);
  ::close(controller_);
}

void PseudoTerminal::type(const std::string& keys) const {
  [[maybe_unused]] const auto written = ::write(controller_, keys.data(), keys.size());
}

const std::string& PseudoTerminal::read(std::chrono::milliseconds wait) {
  pollfd input{controller_, POLLIN, 0};
  const auto deadline = Clock::now() + wait;
  // Reads until the whole wait is over, even when output came early; the 10 ms polls bound how far
  // it overruns. A wait of 0 returns the text already held.
  while (Clock::now() < deadline) {
    if (::poll(&input, 1, 10) > 0) {
      char buffer[4096];
      const ssize_t got = ::read(controller_, buffer, sizeof buffer);
      if (got <= 0) break;
      text_.append(buffer, static_cast<std::size_t>(got));
    }
  }
  return text_;
}

bool PseudoTerminal::waitFor(const std::string& text, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (Clock::now() < deadline) {
    // The search covers all text gathered since construction, so a match split between two reads
    // is found, and so is one that arrived before this call.
    if (read(std::chrono::milliseconds(50)).find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace kestrum::test_support
