// Background runs of the binary: fork and exec, FIFOs opened without blocking.
#include "game/running_game.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "support/test_support.h"

namespace kestrum::testing {

int openFifoForWriting(const std::filesystem::path& fifo, int timeoutSeconds) {
  ::signal(SIGPIPE, SIG_IGN);  // a reader that goes away must fail the write, not the test
  // The steady clock keeps the limit right even if the system time is changed meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (std::chrono::steady_clock::now() < deadline) {
    // Without a reader a non-blocking open fails at once (ENXIO): try again until there is one.
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    // Once open, the descriptor is made blocking again, so that a write to a full FIFO waits for
    // the reader instead of failing with EAGAIN.
    if (fd >= 0) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return -1;
}

// A write may take only part of the bytes, so the loop goes on from where the last one stopped. A
// size of 0 succeeds without a write.
bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t done = ::write(fd, bytes, size);
    // A signal interrupted the call before anything was written, so the same bytes are tried
    // again.
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    size -= static_cast<std::size_t>(done);
  }
  return true;
}

RunningGame::RunningGame(const std::vector<std::string>& arguments,
                         const std::filesystem::path& directory,
                         const std::filesystem::path& output) {
  std::vector<std::string> argv{KESTRUM_BINARY};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  pid_ = ::fork();
  if (pid_ == 0) {
    // Opened before the chdir, so a relative output path is taken from the test's own directory,
    // not the game's.
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(out, 1);
    ::dup2(null, 2);
    // _exit ends the child without running the exit handlers it inherited from the test process.
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    // execv finds the end of the arguments by this null pointer.
    raw.push_back(nullptr);
    ::execv(raw[0], raw.data());
    ::_exit(127);
  }
  // Only the parent gets here, since the child either becomes the binary or exits.
  if (pid_ < 0) throw std::runtime_error("fork failed");
}

RunningGame::~RunningGame() {
  // wait() sets pid_ to -1 once the child is reaped, so a process number that may since have been
  // reused is never killed here.
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

int RunningGame::wait(int timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  // With WNOHANG the call returns 0 as long as the child runs, so the loop polls every 5 ms until
  // it ends or the deadline passes.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pid_ = -1;
  // A run ended by a signal gives 128 plus its number, as in a shell: SIGKILL, 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> RunningGame::openFiles() const {
  std::vector<std::string> names;
  const auto fds = std::filesystem::path("/proc") / std::to_string(pid_) / "fd";
  std::error_code ignored;
  // An unreadable directory gives an empty list. A descriptor closed between the listing and the
  // reading of its link has an empty target and is skipped below.
  for (const auto& entry : std::filesystem::directory_iterator(fds, ignored)) {
    const auto target = std::filesystem::read_symlink(entry.path(), ignored);
    if (!target.empty()) names.push_back(target.filename().string());
  }
  return names;
}

}  // namespace kestrum::testing
