// Child processes on POSIX: fork and exec, pipes drained by a thread, waits on a pidfd, and
// /proc for what the child holds.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "support/child_process.h"
#include "support/pseudo_terminal.h"

extern char** environ;

namespace kestrum::test_support {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// This process's environment with the changes made.
std::vector<std::string> environmentWith(const EnvironmentChanges& changes) {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const auto equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value) {
      variables[name] = *value;
    } else {
      variables.erase(name);
    }
  }
  std::vector<std::string> result;
  result.reserve(variables.size());
  for (const auto& [name, value] : variables) {
    std::string entry = name;
    entry += '=';
    entry += value;
    result.push_back(std::move(entry));
  }
  return result;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> result;
  result.reserve(strings.size() + 1);
  for (auto& s : strings) result.push_back(s.data());
  result.push_back(nullptr);
  return result;
}

int exitCodeOf(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string procFile(long pid, const std::string& name) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

struct Pipe {
  int read = -1;
  int write = -1;
  Pipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) fail("pipe");
    read = ends[0];
    write = ends[1];
  }
};

}  // namespace

struct ChildProcess::State {
  pid_t pid = -1;
  int pidfd = -1;
  Clock::time_point started;
  std::optional<int> exitCode;

  // The pipes' read ends and a pipe that tells the drainer to stop.
  int out = -1;
  int err = -1;
  Pipe wake;
  mutable std::mutex mutex;
  std::string outText;
  std::string errText;
  bool drained = false;  // both pipes at their end
  std::thread drainer;

  // Reads both pipes until they end or the wake pipe is written, so that a chatty child never
  // blocks on a full pipe while the test does something else.
  void drain() {
    pollfd fds[3] = {{out, POLLIN, 0}, {err, POLLIN, 0}, {wake.read, POLLIN, 0}};
    std::string* sinks[2] = {&outText, &errText};
    for (;;) {
      if (fds[0].fd < 0 && fds[1].fd < 0) break;
      if (::poll(fds, 3, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      const bool stop = fds[2].revents != 0;
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        char buffer[65536];
        const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
        if (got > 0) {
          const std::lock_guard lock(mutex);
          sinks[i]->append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
          fds[i].fd = -1;
        }
      }
      if (stop) break;
    }
    const std::lock_guard lock(mutex);
    drained = true;
  }

  // Waits until the drainer has read both pipes to their end, or `patience` is over.
  void awaitDrained(milliseconds patience) {
    const auto deadline = Clock::now() + patience;
    for (;;) {
      {
        const std::lock_guard lock(mutex);
        if (drained) return;
      }
      if (Clock::now() >= deadline) return;
      std::this_thread::sleep_for(milliseconds(1));
    }
  }

  // Ends the drainer: at once when `patience` is zero, else once the pipes end or it is over.
  void stopDraining(milliseconds patience) {
    if (!drainer.joinable()) return;
    awaitDrained(patience);
    [[maybe_unused]] const auto written = ::write(wake.write, "x", 1);
    drainer.join();
  }

  // Reaps the child if it has ended within `timeout`.
  bool reap(milliseconds timeout) {
    if (exitCode) return true;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
      int status = 0;
      const pid_t got = ::waitpid(pid, &status, WNOHANG);
      if (got == pid) {
        exitCode = exitCodeOf(status);
        return true;
      }
      if (got < 0 && errno != EINTR) fail("waitpid");
      const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      if (pidfd >= 0) {
        pollfd ended{pidfd, POLLIN, 0};
        ::poll(&ended, 1, static_cast<int>(std::min<long>(left.count(), 1000)));
      } else {
        std::this_thread::sleep_for(milliseconds(1));
      }
    }
  }

  ~State() {
    for (int fd : {out, err, pidfd, wake.read, wake.write}) {
      if (fd >= 0) ::close(fd);
    }
  }
};

ChildProcess::ChildProcess(const ProcessSetup& setup) : state_(std::make_unique<State>()) {
  if (setup.argv.empty()) throw std::invalid_argument("a child process needs a program");
  // Everything the child needs is made before the fork: after it, only system calls.
  std::vector<std::string> argv = setup.argv;
  std::vector<std::string> environment = environmentWith(setup.environment);
  auto argvPointers = pointers(argv);
  auto environmentPointers = pointers(environment);
  const std::string directory = setup.directory.string();
  const int terminal = setup.terminal != nullptr ? setup.terminal->childSide() : -1;
  std::optional<Pipe> out;
  if (terminal < 0) out.emplace();
  const int outWrite = out ? out->write : -1;
  Pipe err;
  const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (null < 0) fail("cannot open /dev/null");

  state_->started = Clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) fail("fork");
  if (pid == 0) {
    if (terminal >= 0) {
      ::setsid();  // the terminal becomes the child's controlling terminal
      ::ioctl(terminal, TIOCSCTTY, 0);
      ::dup2(terminal, 0);
      ::dup2(terminal, 1);
    } else {
      ::dup2(null, 0);
      ::dup2(outWrite, 1);
    }
    ::dup2(err.write, 2);
    ::close_range(3, ~0U, 0);
    ::signal(SIGPIPE, SIG_DFL);  // a test may ignore it; the child starts as a program would
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    if (setup.openFileLimit) {
      const auto value = static_cast<rlim_t>(*setup.openFileLimit);
      const rlimit limit{value, value};
      if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(126);
    }
    ::execvpe(argvPointers[0], argvPointers.data(), environmentPointers.data());
    ::_exit(127);
  }
  state_->pid = pid;
  state_->pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  ::close(null);
  if (out) {
    ::close(out->write);
    state_->out = out->read;
  }
  ::close(err.write);
  state_->err = err.read;
  state_->drainer = std::thread([state = state_.get()] { state->drain(); });
}

ChildProcess::~ChildProcess() {
  if (!state_->exitCode) {
    ::kill(state_->pid, SIGKILL);
    ::waitpid(state_->pid, nullptr, 0);
  }
  state_->stopDraining(milliseconds(0));
}

long ChildProcess::pid() const {
  return state_->pid;
}

std::optional<int> ChildProcess::waitFor(milliseconds timeout) {
  if (!state_->reap(timeout)) return std::nullopt;
  // What the child wrote last may still be in the pipes: out() and err() then hold all of it.
  state_->awaitDrained(milliseconds(2000));
  return state_->exitCode;
}

RunResult ChildProcess::finish(milliseconds timeout) {
  RunResult result;
  if (!state_->reap(timeout)) {
    ::kill(state_->pid, SIGKILL);
    state_->reap(milliseconds(60000));
    result.timedOut = true;
  }
  result.seconds = std::chrono::duration<double>(Clock::now() - state_->started).count();
  result.exitCode = state_->exitCode.value_or(-1);
  // A process the child left behind may hold the pipes: it does not hold the test as well.
  state_->stopDraining(milliseconds(5000));
  result.out = out();
  result.err = err();
  return result;
}

void ChildProcess::signal(int number) const {
  if (!state_->exitCode) ::kill(state_->pid, number);
}

std::string ChildProcess::out() const {
  const std::lock_guard lock(state_->mutex);
  return state_->outText;
}

std::string ChildProcess::err() const {
  const std::lock_guard lock(state_->mutex);
  return state_->errText;
}

std::map<int, std::string> ChildProcess::openDescriptors() const {
  std::map<int, std::string> open;
  const std::filesystem::path directory = "/proc/" + std::to_string(state_->pid) + "/fd";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    open[std::stoi(entry.path().filename().string())] =
        std::filesystem::read_symlink(entry.path(), error).string();
  }
  return open;
}

long ChildProcess::peakMemoryKiB() const {
  // VmHWM: unlike the child's rusage it does not count the pages of the fork before the exec.
  std::istringstream status(procFile(state_->pid, "status"));
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  throw std::runtime_error("no VmHWM for process " + std::to_string(state_->pid));
}

double ChildProcess::cpuSeconds() const {
  std::istringstream stat(procFile(state_->pid, "stat"));
  std::string field;
  std::getline(stat, field, ')');  // the name in parentheses may hold blanks
  std::vector<std::string> fields;
  while (stat >> field) fields.push_back(field);
  // After the name: the state, then 10 more fields, then utime and stime in clock ticks.
  if (fields.size() < 13) throw std::runtime_error("no times for " + std::to_string(state_->pid));
  return (std::stod(fields[11]) + std::stod(fields[12])) /
         static_cast<double>(::sysconf(_SC_CLK_TCK));
}

void ChildProcess::limitOpenFiles(long limit) const {
  const rlimit value{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
  if (::prlimit(state_->pid, RLIMIT_NOFILE, &value, nullptr) != 0) fail("prlimit");
}

RunResult runProcess(const ProcessSetup& setup, milliseconds timeout) {
  ChildProcess child(setup);
  return child.finish(timeout);
}

}  // namespace kestrum::test_support
