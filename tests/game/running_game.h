// The binary run in the background while a test feeds it through FIFOs (POSIX only).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kestrum::testing {

// Opens a FIFO for writing as soon as a reader has opened it; -1 after `timeoutSeconds`.
int openFifoForWriting(const std::filesystem::path& fifo, int timeoutSeconds = 30);
// Writes all of `bytes`; false when the reader went away.
bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size);

// The binary, started in the background with its standard output going to a file, for tests
// that must act while it runs.
class RunningGame {
 public:
  RunningGame(const std::vector<std::string>& arguments, const std::filesystem::path& directory,
              const std::filesystem::path& output);
  ~RunningGame();
  RunningGame(const RunningGame&) = delete;
  RunningGame& operator=(const RunningGame&) = delete;

  pid_t pid() const { return pid_; }
  // The exit code, or -1 when the run had to be killed after `timeoutSeconds`.
  int wait(int timeoutSeconds = 60);
  // The names of the files the running game holds open.
  std::vector<std::string> openFiles() const;

 private:
  pid_t pid_ = -1;
};

}  // namespace kestrum::testing
