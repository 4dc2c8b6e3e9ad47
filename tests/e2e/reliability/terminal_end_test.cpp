// The "Hit any key to return to system" wait on a real terminal (a pseudo-terminal): whatever
// ends the program there leaves the terminal as it was, and the key pressed is taken whole.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace kestrum::test_support {
namespace {

using namespace std::chrono_literals;

// kestrum in window mode on a pseudo-terminal with no display to open: the graphics mode fails
// with error 5, and the report waits for a key on the terminal.
class TerminalRun {
 public:
  // `terminalKind` is TERM for the program, when given.
  explicit TerminalRun(const char* terminalKind = nullptr) {
    pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      if (terminalKind != nullptr) ::setenv("TERM", terminalKind, 1);
      ::unsetenv("DISPLAY");
      ::unsetenv("WAYLAND_DISPLAY");
      ::setenv("SDL_VIDEODRIVER", "x11", 1);
      const rlimit noCore{0, 0};
      ::setrlimit(RLIMIT_CORE, &noCore);
      if (::chdir(dir_.path().c_str()) != 0) ::_exit(127);
      ::execl(KESTRUM_BINARY, KESTRUM_BINARY, "--data", dir_.path().c_str(), nullptr);
      ::_exit(127);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // A descriptor of the terminal's own, so that it and its input outlive the program.
    terminal_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_NONBLOCK);
  }
  ~TerminalRun() {
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(terminal_);
    ::close(master_);
  }
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  // Waits until the question is asked and the terminal is set for the key; false on timeout.
  bool waitForTheQuestion() {
    std::string& shown = shown_;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < deadline) {
      char bytes[256];
      const ssize_t got = ::read(master_, bytes, sizeof bytes);
      if (got > 0) shown.append(bytes, static_cast<std::size_t>(got));
      if (shown.find("Hit any key to return to system") != std::string::npos && !echoing()) {
        std::this_thread::sleep_for(300ms);  // past the emptying of the queue
        return true;
      }
      if (got <= 0) std::this_thread::sleep_for(10ms);
    }
    ADD_FAILURE() << "the terminal showed: " << shown;
    return false;
  }

  bool echoing() const {
    termios settings{};
    return ::tcgetattr(terminal_, &settings) == 0 && (settings.c_lflag & ECHO) &&
           (settings.c_lflag & ICANON);
  }
  void type(const std::string& bytes) const {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void signal(int number) const { ::kill(pid_, number); }
  // What the program wrote to the terminal up to the question.
  const std::string& shown() const { return shown_; }
  // The wait status of the program; it must end within 20 s.
  int end() {
    for (int i = 0; i < 2000; ++i) {
      char bytes[256];
      while (::read(master_, bytes, sizeof bytes) > 0) {
      }
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        return status;
      }
      std::this_thread::sleep_for(10ms);
    }
    ADD_FAILURE() << "the program did not end";
    return -1;
  }
  // Bytes typed on the terminal that nobody has read.
  int unreadInput() const {
    int count = -1;
    ::ioctl(terminal_, FIONREAD, &count);
    return count;
  }

 private:
  TempDir dir_;
  int master_ = -1;
  int terminal_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  std::string shown_;
};

TEST(TerminalEnd, EveryEndingSignalLeavesTheTerminalAsItWasAndEndsTheProgram) {
  // SIGPIPE and SIGXFSZ are ignored (a write fails instead); every other ending signal counts,
  // the faults and the real-time signals among them.
  std::vector<int> signals{SIGHUP, SIGQUIT, SIGTERM, SIGINT,    SIGUSR1, SIGABRT,
                           SIGILL, SIGTRAP, SIGSYS,  SIGSTKFLT, SIGPWR,  SIGRTMIN + 3};
#if !defined(__SANITIZE_ADDRESS__)
  // Under AddressSanitizer the faults are its own: it reports them and ends the program itself.
  signals.insert(signals.end(), {SIGSEGV, SIGBUS, SIGFPE});
#endif
  for (const int number : signals) {
    SCOPED_TRACE(strsignal(number));
    TerminalRun run;
    ASSERT_TRUE(run.echoing());
    ASSERT_TRUE(run.waitForTheQuestion());
    run.signal(number);
    const int status = run.end();
    EXPECT_TRUE(run.echoing()) << "the terminal was left without echo";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number) << "status " << status;
  }
}

TEST(TerminalEnd, CtrlZGivesTheTerminalBackAndContinuingTakesItAgain) {
  TerminalRun run;
  ASSERT_TRUE(run.waitForTheQuestion());
  auto settles = [&](bool echo) {
    for (int i = 0; i < 200 && run.echoing() != echo; ++i) std::this_thread::sleep_for(10ms);
    return run.echoing() == echo;
  };
  // The program has a session of its own here, where the system discards the stop itself; the
  // terminal's side of it is what is seen.
  run.signal(SIGTSTP);
  EXPECT_TRUE(settles(true)) << "stopped with the terminal left without echo";
  run.signal(SIGCONT);
  EXPECT_TRUE(settles(false)) << "continued in cooked mode: a key would echo and wait for Enter";
  run.type("x");
  const int status = run.end();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(run.echoing());
}

// Nothing is cleared or moved: a dumb terminal would show the sequences as text, and any other
// would lose what it held.
TEST(TerminalEnd, NoTerminalGetsEscapeSequences) {
  for (const char* kind : {"dumb", "xterm"}) {
    SCOPED_TRACE(kind);
    TerminalRun run(kind);
    ASSERT_TRUE(run.waitForTheQuestion());
    EXPECT_EQ(run.shown().find('\x1b'), std::string::npos) << run.shown();
    run.type("x");
    run.end();
  }
}

TEST(TerminalEnd, TheWholeKeySequenceIsTaken) {
  for (const std::string key : {"\x1b[A", "\x1bOP", "x", "\xc3\xa9"}) {
    SCOPED_TRACE(key.size());
    TerminalRun run;
    ASSERT_TRUE(run.waitForTheQuestion());
    run.type(key);
    const int status = run.end();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(run.unreadInput(), 0) << "part of the key was left for the shell";
    EXPECT_TRUE(run.echoing());
  }
}

}  // namespace
}  // namespace kestrum::test_support
