// Scratch directories, files and child processes for the tests.
#include "support/test_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>
#include <signal.h>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

namespace kestrum::testing {

TempDir::TempDir() {
  // mkdtemp replaces the six X characters in place and creates the directory under that name in
  // one step, so parallel tests cannot get the same one. It needs a writable string, which
  // afterwards holds the real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "kestrum-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may take permissions away; give them back so that everything can be removed.
  for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    // A link's permissions would be set on what it points to, outside the directory.
    if (entry.is_symlink(ignored)) continue;
    // A directory is visited before the iterator goes down into it, so its permissions are back in
    // time for its contents to be listed. Bits are added, and none are taken away.
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  // The iterator does not list the top directory itself, and without write permission there its
  // entries could not be removed.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  // Links are removed as links; what they point to stays.
  std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
  // Binary mode keeps line ends as given, and an existing file loses its old contents. Empty input
  // leaves an empty file.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // A failed open leaves the stream in a failed state and the write does nothing, so this check
  // catches both.
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

void writeTextFile(const std::filesystem::path& path, const std::string& text) {
  writeFile(path, Bytes(text.begin(), text.end()));
}

Bytes readFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot read " + path.string());
  // Stream buffer iterators take every byte, white space included; an empty file gives an empty
  // vector.
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Bytes pictureFile(std::uint16_t segment, std::uint16_t offset, const Bytes& data,
                  std::uint8_t marker) {
  // The length field has 16 bits, so data must not exceed 65535 bytes; a whole screen of 64000
  // fits.
  const auto length = static_cast<std::uint16_t>(data.size());
  Bytes bytes(7 + data.size());
  bytes[0] = marker;
  const std::uint16_t words[3] = {segment, offset, length};
  // Each word goes low byte first: segment 0xA000 becomes 00 A0 in bytes 1 and 2. The offset
  // follows in bytes 3 and 4, the length in 5 and 6.
  for (int i = 0; i < 3; ++i) {
    bytes[1 + 2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
    bytes[2 + 2 * i] = static_cast<std::uint8_t>(words[i] >> 8);
  }
  std::copy(data.begin(), data.end(), bytes.begin() + 7);
  return bytes;
}

Bytes wholeScreenPicture(const PixelMemory& pixels) {
  return pictureFile(0xA000, 0, Bytes(pixels.begin(), pixels.end()));
}

namespace {

// Drains both pipes while the child runs, so that a chatty child never blocks on a full pipe.
void collect(int outFd, int errFd, RunResult& result, pid_t child, int timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  while (open > 0) {
    // Recomputed each round, so poll waits no longer than what remains of the whole run's limit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(child, SIGKILL);
      ADD_FAILURE() << "kestrum did not finish within " << timeoutSeconds << " s";
      break;
    }
    if (::poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // A closed pipe may report POLLHUP without POLLIN; skipping it would leave its end unnoticed
      // and the loop spinning until the deadline.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[65536];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        // End of file or a read error retires this pipe; the loop goes on until both are retired.
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

}  // namespace

RunResult runKestrum(const std::vector<std::string>& arguments,
                     const std::filesystem::path& directory, int timeoutSeconds) {
  return runProgram(KESTRUM_BINARY, arguments, directory, timeoutSeconds);
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::filesystem::path& directory, int timeoutSeconds) {
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe failed");
  // The strings must outlive the pointers that execv receives, and the program's own path goes
  // first as argument 0.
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
    // Exit code 127 stands for both a directory that cannot be entered and a program that cannot
    // be started. _exit skips the exit handlers and stream flushing that the fork copied from the
    // test process.
    if (::chdir(directory.c_str()) != 0) ::_exit(127);
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    // execv finds the end of the arguments by this null pointer.
    raw.push_back(nullptr);
    ::execv(raw[0], raw.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  RunResult result;
  // Returns when both pipes have ended or the time is up, so waitpid comes after the output has
  // been drained; waiting first could hang on a child stuck at a full pipe.
  collect(out[0], err[0], result, child, timeoutSeconds);
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // An exit code of 3 is returned as 3, while death by SIGSEGV, signal 11 on Linux, gives 139.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

IndexedImage readDump(const std::filesystem::path& path) {
  const PngFile png = readPng(path.string());
  if (!png.indexed) throw std::runtime_error(path.string() + " is not an indexed PNG");
  return png.image;
}

}  // namespace kestrum::testing
