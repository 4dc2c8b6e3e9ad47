// Runs of a program on POSIX: fork and exec, both pipes drained with poll.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace kestrum::testing {

namespace {

// Drains both pipes while the child runs, so that a chatty child never blocks on a full pipe.
void collect(int outFd, int errFd, RunResult& result, pid_t child, int timeoutSeconds) {
  // One deadline for the whole run: the time left is worked out anew each round, so steady output
  // cannot extend it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Less than a whole millisecond left counts as over. Output read so far stays in the result,
    // and the caller's waitpid reaps the killed child.
    if (left.count() <= 0) {
      ::kill(child, SIGKILL);
      ADD_FAILURE() << "kestrum did not finish within " << timeoutSeconds << " s";
      break;
    }
    // A timeout or an interrupted poll goes back to the deadline check above.
    if (::poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A hang-up without data must be read too: that read returns 0, which is how the end of a
      // pipe is noticed.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[65536];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        // poll skips negative descriptors, so the other pipe can still be awaited without this one
        // waking the loop.
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

RunResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::filesystem::path& directory, int timeoutSeconds) {
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    const int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, 0);
    ::close(out[0]);
    ::close(err[0]);
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    // execv runs after chdir, so a relative program path is looked up from the given directory.
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    ::execv(raw[0], raw.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  RunResult result;
  // The parent's write ends must be closed by now, or the pipes would not end when the child does.
  collect(out[0], err[0], result, child, timeoutSeconds);
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by a signal gives 128 plus its number: SIGKILL, 9, gives 137.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace kestrum::testing
