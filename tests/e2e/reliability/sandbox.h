// Runs of the real binary for the reliability tests: as an unprivileged user, with limits, held
// at a poll, measured; they play the pattern data set (patternDataSet()).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/data_set.h"
#include "support/palette_file.h"
#include "support/temp_dir.h"

namespace kestrum::test_support {

// Key poll at which the first replay prompt is asked, measured once on the real binary: the
// play loop polls once a frame, so a game with no keys takes firstPromptPoll() - 1 polls.
std::uint64_t firstPromptPoll();

// The report line kestrum writes to standard output for a run-time error with this text.
::testing::AssertionResult isReport(const std::string& out, const std::string& message);

// The sanitizers test memory through a pipe of their own whenever they check a call: under them
// a run needs two descriptors more than the game itself does.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool sanitizedBuild = true;
#else
inline constexpr bool sanitizedBuild = false;
#endif
inline constexpr long sanitizerDescriptors = sanitizedBuild ? 2 : 0;

// Running as root, where permission bits do not bite, the game runs as "nobody" instead.
bool runningAsRoot();
// Why the game cannot be run as an unprivileged user here, if it cannot.
std::optional<std::string> unprivilegedUnavailable();
bool inContinuousIntegration();

// Fails under CI, skips elsewhere, when the permission cases cannot be run for real.
#define KESTRUM_REQUIRE_UNPRIVILEGED()                                         \
  do {                                                                         \
    if (const auto why = ::kestrum::test_support::unprivilegedUnavailable()) { \
      if (::kestrum::test_support::inContinuousIntegration()) FAIL() << *why;  \
      GTEST_SKIP() << *why;                                                    \
    }                                                                          \
  } while (false)

struct RunSettings {
  bool unprivileged = false;          // as "nobody" when running as root
  std::optional<long> openFileLimit;  // RLIMIT_NOFILE of the run
  int timeoutSeconds = 60;

  RunSettings& asNobody(bool yes = true) {
    unprivileged = yes;
    return *this;
  }
  RunSettings& withOpenFileLimit(long limit) {
    openFileLimit = limit;
    return *this;
  }
  RunSettings& withTimeout(int seconds) {
    timeoutSeconds = seconds;
    return *this;
  }
};

// A scratch area laid out for runs: data/ holds the data set and is the directory the game
// runs in, out/ takes dumps and recordings. Both belong to the user the game runs as.
class Sandbox {
 public:
  explicit Sandbox(bool unprivileged = false);

  std::filesystem::path data() const { return root_.path() / "data"; }
  std::filesystem::path out() const { return root_.path() / "out"; }
  std::filesystem::path operator/(const std::string& name) const { return data() / name; }

  // The five pictures, and the palette file unless `withPalette` is false.
  void writeDataSet(bool withPalette = true) const;
  void put(const std::string& name, const Bytes& bytes) const;
  void putText(const std::filesystem::path& path, const std::string& text) const;
  // Gives `path` to the user the game runs as (it is created by the test's user).
  void handOver(const std::filesystem::path& path) const;

  // Runs kestrum with `arguments` in data/ and waits for it.
  RunResult run(const std::vector<std::string>& arguments, const RunSettings& settings = {}) const;

 private:
  friend class HeldRun;
  std::unique_ptr<ChildProcess> start(const std::vector<std::string>& arguments,
                                      const RunSettings& settings) const;

  TempDir root_;
  bool unprivileged_;
};

// A run that stops inside the given polls until the test lets it go on: each hold is a screen
// dump into a FIFO, which blocks the game until the test reads it.
class HeldRun {
 public:
  HeldRun(const Sandbox& sandbox, std::vector<std::string> arguments,
          const std::vector<std::uint64_t>& holds, const RunSettings& settings = {});
  HeldRun(const HeldRun&) = delete;
  HeldRun& operator=(const HeldRun&) = delete;

  long pid() const { return game_->pid(); }
  // Waits until the game stands at the hold of `poll`; false when it ended or took too long.
  bool reach(std::uint64_t poll, int timeoutSeconds = 60);
  // Lets the game go on from the hold it stands at; the dump it writes is read and dropped.
  void release(std::uint64_t poll);
  // The descriptors the game holds open, each with what it points to.
  std::map<int, std::string> openDescriptors() const { return game_->openDescriptors(); }
  // The most memory the game has had resident so far.
  long peakMemoryKiB() const { return game_->peakMemoryKiB(); }
  // Sets the game's limit of open descriptors from now on.
  void limitOpenFiles(long limit) { game_->limitOpenFiles(limit); }
  RunResult finish(int timeoutSeconds = 60);

 private:
  std::filesystem::path fifo(std::uint64_t poll) const;

  const Sandbox& sandbox_;
  std::unique_ptr<ChildProcess> game_;
};

// Every regular file in `directory` with its bytes and its modification time.
struct FileSnapshot {
  Bytes bytes;
  std::int64_t modifiedNanoseconds = 0;
  friend bool operator==(const FileSnapshot&, const FileSnapshot&) = default;
};
std::map<std::string, FileSnapshot> snapshotDirectory(const std::filesystem::path& directory);
// Every name in `directory`, whatever kind of file it is.
std::vector<std::string> listDirectory(const std::filesystem::path& directory);

}  // namespace kestrum::test_support
