// Child processes for the tests: a program with its arguments, environment, standard streams,
// directory and limits; its output collected while it runs; its end decoded into one number.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrum::test_support {

class PseudoTerminal;

// Variables to set (a value) or to remove (nullopt) in the child's copy of this environment.
using EnvironmentChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct ProcessSetup {
  // argv[0] is the program: a path, or a name searched for in PATH.
  std::vector<std::string> argv;
  std::filesystem::path directory = ".";
  EnvironmentChanges environment;
  // Standard input and output on this terminal, which becomes the child's controlling terminal;
  // without one, standard input is empty and standard output goes through a pipe. Standard
  // error always goes through a pipe.
  const PseudoTerminal* terminal = nullptr;
  // The most descriptors the child may have open (its RLIMIT_NOFILE).
  std::optional<long> openFileLimit;
};

struct RunResult {
  int exitCode = -1;  // the exit status, or 128 + the signal that ended it
  bool timedOut = false;
  std::string out;  // standard output (empty when it went to a terminal)
  std::string err;  // standard error
  double seconds = 0;
};

// A started program. Only the three standard descriptors reach it, whatever the test holds.
// Dropped while still running, it is killed.
class ChildProcess {
 public:
  explicit ChildProcess(const ProcessSetup& setup);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  long pid() const;
  // The exit code once it has ended within `timeout`, with what it wrote read to the end;
  // nothing while it still runs.
  std::optional<int> waitFor(std::chrono::milliseconds timeout);
  // Waits for the end, killing it after `timeout`, and returns all it wrote.
  RunResult finish(std::chrono::milliseconds timeout);
  void signal(int number) const;
  // What it has written so far.
  std::string out() const;
  std::string err() const;
  // The descriptors it holds open, each with what it points to.
  std::map<int, std::string> openDescriptors() const;
  // The most memory it has had resident so far, in KiB.
  long peakMemoryKiB() const;
  // The processor time it has used so far, user and system, in seconds.
  double cpuSeconds() const;
  // Sets its limit of open descriptors from now on.
  void limitOpenFiles(long limit) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Runs the program to its end, killing it after `timeout`.
RunResult runProcess(const ProcessSetup& setup,
                     std::chrono::milliseconds timeout = std::chrono::seconds(60));

}  // namespace kestrum::test_support
