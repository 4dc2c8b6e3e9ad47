// Child processes for the reliability tests: privileges dropped, limits set, held, measured.
#include "reliability/reliability_support.h"

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "app/key_script.h"

namespace kestrum::testing {
namespace {

namespace fs = std::filesystem;

// Runs the game as a child process in a private folder and reports how it ended. A Sandbox
// prepares the data and output folders, and its start builds the command line for spawn, with a
// setpriv prefix when root must give up its rights; reap then waits, enforces the timeout and
// fills in Finished. HeldRun adds FIFOs as dump targets, so the game blocks at chosen polls and
// can be inspected through /proc: reach, inspect, release, and at last finish. Runs of one sandbox
// share its stdout and stderr files, which each start empties.
struct User {
  uid_t uid;
  gid_t gid;
};

// The unprivileged user the game runs as under root; numeric ids, so that setpriv needs no
// file of its own when the run's descriptors are limited.
User nobody() {
  const passwd* entry = ::getpwnam("nobody");
  if (entry == nullptr) return {65534, 65534};
  return {entry->pw_uid, entry->pw_gid};
}

bool dropsPrivileges(bool unprivileged) {
  return unprivileged && runningAsRoot();
}

// Only a prefix: the caller appends the command to run. Clearing the groups matters because root's
// supplementary groups would otherwise survive the change of ids.
std::vector<std::string> privilegeDrop() {
  const User user = nobody();
  return {"setpriv", "--reuid=" + std::to_string(user.uid), "--regid=" + std::to_string(user.gid),
          "--clear-groups"};
}

// A file that cannot be opened gives an empty string, which processState relies on for a process
// that has gone.
std::string readWhole(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Reads errno, so it must follow the failed call with no other system call in between.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Forks and execs `argv` in `directory` with standard output and error going to the given files.
pid_t spawn(const std::vector<std::string>& argv, const fs::path& directory, const fs::path& out,
            const fs::path& err, std::optional<long> openFileLimit) {
  const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  // Opened before the fork, with the runner's own rights, so the game can write here even when its
  // user could not open these files.
  const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int errFd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (null < 0 || outFd < 0 || errFd < 0) fail("cannot open the run's standard files");
  // execvp wants writable, null-terminated pointers. They point into this copy, which must stay
  // unchanged until the exec, and building them before the fork spares the child any allocation.
  std::vector<std::string> copy = argv;
  std::vector<char*> raw;
  for (auto& a : copy) raw.push_back(a.data());
  raw.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) fail("fork");
  if (child == 0) {
    ::dup2(null, 0);
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    // Only the three standard descriptors reach the game, whatever the test runner holds.
    ::close_range(3, ~0U, 0);
    // _exit skips the runner's exit handlers and buffered output, which the child inherited. Code
    // 126 marks a failed preparation, 127 a failed exec.
    if (::chdir(directory.c_str()) != 0) ::_exit(126);
    if (openFileLimit) {
      // Soft and hard limit are both set, so an unprivileged game cannot raise its own limit
      // again. The limit survives the exec and so applies to setpriv as well.
      const rlimit limit{static_cast<rlim_t>(*openFileLimit), static_cast<rlim_t>(*openFileLimit)};
      if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(126);
    }
    ::execvp(raw[0], raw.data());
    ::_exit(127);
  }
  ::close(null);
  ::close(outFd);
  ::close(errFd);
  return child;
}

// Reaps `child`, killing it after `timeoutSeconds`.
Finished reap(pid_t child, int timeoutSeconds, std::chrono::steady_clock::time_point started) {
  Finished finished;
  // Counted from the start of the run, not from this call, so time a HeldRun spent blocked uses up
  // the timeout too.
  const auto deadline = started + std::chrono::seconds(timeoutSeconds);
  // A pidfd becomes readable when the child exits, so the wait ends promptly. Where the kernel
  // lacks the call the result is negative and the loop falls back to short sleeps.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
  int status = 0;
  for (;;) {
    const pid_t got = ::waitpid(child, &status, WNOHANG);
    if (got == child) break;
    if (got < 0 && errno != EINTR) fail("waitpid");
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      finished.timedOut = true;
      break;
    }
    if (pidfd >= 0) {
      // The result of poll is not needed, because the loop asks waitpid again. The cap of one
      // second also keeps a long timeout within an int.
      pollfd wait{pidfd, POLLIN, 0};
      ::poll(&wait, 1, static_cast<int>(std::min<long>(left.count(), 1000)));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  if (pidfd >= 0) ::close(pidfd);
  finished.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // Death by a signal is reported the way a shell does it: a run killed at the timeout by SIGKILL
  // gives 128 + 9 = 137.
  finished.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return finished;
}

char processState(pid_t pid) {
  const std::string stat = readWhole("/proc/" + std::to_string(pid) + "/stat");
  // The name in parentheses may itself hold spaces or parentheses, so the last one is sought: in
  // "12 (a) b) S 1" the state is two characters after it.
  const auto close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

// Whether the process sleeps in the open of a FIFO that has no reader yet.
bool waitsForFifoReader(pid_t pid) {
  if (processState(pid) != 'S') return false;
  const std::string proc = "/proc/" + std::to_string(pid);
  if (readWhole(proc + "/wchan") == "wait_for_partner") return true;
  // Used when wchan does not name the wait. The line begins with the call number, and the added
  // space keeps a short number from matching a longer one, as 2 would match 20.
  const std::string call = readWhole(proc + "/syscall");
  return call.starts_with(std::to_string(SYS_openat) + " ") ||
         call.starts_with(std::to_string(SYS_open) + " ");
}

}  // namespace

PixelMemory patternPixels(int number) {
  PixelMemory pixels{};
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      // The number shifts the whole pattern, so the pictures differ everywhere: the top left pixel
      // is 41 in picture 1 and 82 in picture 2.
      pixels[y * screenWidth + x] = static_cast<std::uint8_t>((x + 3 * y + 41 * number) % 256);
    }
  }
  return pixels;
}

Bytes paletteFileBytes() {
  Bytes bytes(768);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Values stay within 0 to 63, the range of a palette level. The i / 64 term breaks the repeat:
    // byte 0 is 0, byte 64 is 449 % 64 = 1.
    bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 64) % 64);
  }
  return bytes;
}

Palette paletteFrom(const Bytes& file) {
  auto at = [&](std::size_t i) { return i < file.size() ? file[i] : std::uint8_t{0}; };
  Palette palette{};
  for (std::size_t e = 0; e < palette.size(); ++e) {
    // The file holds each triple in reverse: bytes 0, 7, 14 become {14, 7, 0}. Bytes past the end
    // of a short file count as 0.
    palette[e] = {at(3 * e + 2), at(3 * e + 1), at(3 * e)};
  }
  return palette;
}

std::uint64_t firstPromptPoll() {
  // The run happens once per process and its result is kept. If it throws, nothing is stored and
  // the next call tries again.
  static const std::uint64_t poll = [] {
    // "n" at every poll: the play loop takes and ignores them, the prompt ends the run at its
    // first poll, so the recording's last line is that poll.
    Sandbox sandbox;
    sandbox.writeDataSet();
    std::string script;
    for (int p = 1; p <= 2000; ++p) script += std::to_string(p) + " n\n";
    sandbox.putText(sandbox.out() / "keys", script);
    const auto run = sandbox.run({"--keys", (sandbox.out() / "keys").string(), "--record",
                                  (sandbox.out() / "record").string(), "--stop-after", "2000"});
    const auto keys = parseKeyScript(readWhole(sandbox.out() / "record"));
    // A last key at poll 2000 would mean that --stop-after ended the run and not the prompt.
    if (run.exitCode != 0 || keys.empty() || keys.back().poll >= 2000) {
      throw std::runtime_error("cannot find the replay prompt's poll: " + run.err);
    }
    return keys.back().poll;
  }();
  return poll;
}

::testing::AssertionResult isReport(const std::string& out, const std::string& message) {
  // "\r\n", the text, " in module KESTRUM  at address ", SSSS:OOOO in upper-case hex, "\r\n".
  const std::string middle = " in module KESTRUM  at address ";
  // Serves only for its length, since the placeholder is as long as a real address. That length
  // check comes first and keeps the indexing below in range.
  const std::string expected = "\r\n" + message + middle + "SSSS:OOOO\r\n";
  bool matches = out.size() == expected.size() && out.starts_with("\r\n" + message + middle) &&
                 out.ends_with("\r\n");
  const std::size_t address = 2 + message.size() + middle.size();
  for (std::size_t i = 0; matches && i < 9; ++i) {
    const char c = out[address + i];
    matches = i == 4 ? c == ':' : (std::isdigit(c) || (c >= 'A' && c <= 'F'));
  }
  if (!matches) {
    return ::testing::AssertionFailure()
           << "standard output is not the report of '" << message << "': '" << out << "'";
  }
  return ::testing::AssertionSuccess();
}

bool runningAsRoot() {
  return ::geteuid() == 0;
}

bool inContinuousIntegration() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

std::optional<std::string> unprivilegedUnavailable() {
  static const std::optional<std::string> why = []() -> std::optional<std::string> {
    if (!runningAsRoot()) return std::nullopt;  // permission bits already bite
    TempDir scratch;
    std::vector<std::string> probe = privilegeDrop();
    // "true" exits with 0, so any other code comes from setpriv or from failing to start it. No
    // value returned means that unprivileged runs are possible.
    probe.push_back("true");
    const pid_t child = spawn(probe, scratch.path(), scratch / "out", scratch / "err", {});
    const Finished finished = reap(child, 30, std::chrono::steady_clock::now());
    if (finished.exitCode == 0) return std::nullopt;
    return "running as root, and 'setpriv' cannot run the game as nobody (exit " +
           std::to_string(finished.exitCode) + "): " + readWhole(scratch / "err");
  }();
  return why;
}

Sandbox::Sandbox(bool unprivileged) : unprivileged_(unprivileged) {
  // The other user needs to pass through this folder to reach the data, output and program inside
  // it.
  fs::permissions(root_.path(), fs::perms(0755));
  fs::create_directory(data());
  fs::create_directory(out());
  handOver(data());
  handOver(out());
  if (dropsPrivileges(unprivileged_)) {
    // The build tree may lie where the unprivileged user cannot reach: run a copy.
    fs::create_directory(root_.path() / "bin");
    fs::copy_file(KESTRUM_BINARY, root_.path() / "bin" / "kestrum");
    fs::permissions(root_.path() / "bin" / "kestrum", fs::perms(0755));
  }
}

void Sandbox::writeDataSet(bool withPalette) const {
  for (int number = 1; number <= 5; ++number) {
    put("da" + std::to_string(number) + ".dat", wholeScreenPicture(patternPixels(number)));
  }
  if (withPalette) put("da6.dat", paletteFileBytes());
}

void Sandbox::put(const std::string& name, const Bytes& bytes) const {
  writeFile(data() / name, bytes);
  handOver(data() / name);
}

void Sandbox::putText(const fs::path& path, const std::string& text) const {
  writeTextFile(path, text);
  handOver(path);
}

void Sandbox::handOver(const fs::path& path) const {
  if (!dropsPrivileges(unprivileged_)) return;
  const User user = nobody();
  // lchown changes a symbolic link itself, so handing over a link leaves the owner of its target
  // alone.
  if (::lchown(path.c_str(), user.uid, user.gid) != 0) fail("cannot hand over " + path.string());
}

pid_t Sandbox::start(const std::vector<std::string>& arguments, const RunSettings& settings) const {
  std::vector<std::string> argv;
  std::string binary = KESTRUM_BINARY;
  if (dropsPrivileges(settings.unprivileged)) {
    // Without the flag at construction there is neither a copy of the program nor handed-over
    // folders for the other user.
    if (!unprivileged_) throw std::logic_error("the sandbox was not made for unprivileged runs");
    argv = privilegeDrop();
    binary = (root_.path() / "bin" / "kestrum").string();
  }
  argv.push_back(binary);
  // Always an explicit data directory: a missing da5.dat must not send the game elsewhere.
  argv.insert(argv.end(), {"--headless", "--data", data().string()});
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // The output files lie beside the data and output folders, so they do not show up in listings of
  // either.
  return spawn(argv, data(), root_.path() / "stdout", root_.path() / "stderr",
               settings.openFileLimit);
}

Finished Sandbox::run(const std::vector<std::string>& arguments,
                      const RunSettings& settings) const {
  const auto started = std::chrono::steady_clock::now();
  Finished finished = reap(start(arguments, settings), settings.timeoutSeconds, started);
  finished.out = readWhole(root_.path() / "stdout");
  finished.err = readWhole(root_.path() / "stderr");
  return finished;
}

HeldRun::HeldRun(const Sandbox& sandbox, std::vector<std::string> arguments,
                 const std::vector<std::uint64_t>& holds, const RunSettings& settings)
    : sandbox_(sandbox) {
  for (const auto poll : holds) {
    // A dump into a FIFO is written straight into it, which blocks the game until it is read.
    const fs::path path = fifo(poll);
    // The FIFOs must exist before the game starts, or a dump would have no reader to wait for.
    // Mode 0600 admits only the owner, hence the hand-over next.
    if (::mkfifo(path.c_str(), 0600) != 0) fail("mkfifo " + path.string());
    sandbox_.handOver(path);
    arguments.push_back("--dump-at");
    arguments.push_back(std::to_string(poll) + ":" +
                        (sandbox_.out() / ("hold-" + std::to_string(poll) + ".png")).string());
  }
  started_ = std::chrono::steady_clock::now();
  pid_ = sandbox_.start(arguments, settings);
}

HeldRun::~HeldRun() {
  // After finish the child is reaped and its pid may belong to another process, so it must not be
  // signalled again.
  if (!finished_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

fs::path HeldRun::fifo(std::uint64_t poll) const {
  return sandbox_.out() / ("hold-" + std::to_string(poll) + ".png");
}

// Reports a hold at whichever FIFO the game is opening, so holds are taken one by one and released
// in the order the game meets them. An exited child gives false but is left for finish to reap.
bool HeldRun::reach(std::uint64_t, int timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (std::chrono::steady_clock::now() < deadline) {
    const char state = processState(pid_);
    if (state == 'Z' || state == '?') return false;
    // Twice in a row, so that a passing sleep elsewhere is not taken for the hold.
    if (waitsForFifoReader(pid_)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (waitsForFifoReader(pid_)) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

void HeldRun::release(std::uint64_t poll) {
  const int fd = ::open(fifo(poll).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("cannot open " + fifo(poll).string());
  char buffer[65536];
  // Reading to the end lets the game write the whole dump; closing earlier could break its pipe.
  // The open above blocks until there is a writer, so reach comes first.
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
  ::close(fd);
}

std::map<int, std::string> HeldRun::openDescriptors() const {
  std::map<int, std::string> open;
  const fs::path directory = "/proc/" + std::to_string(pid_) + "/fd";
  for (const auto& entry : fs::directory_iterator(directory)) {
    std::error_code error;
    // A descriptor may close between the listing and this read; the error code then leaves an
    // empty target instead of throwing.
    open[std::stoi(entry.path().filename().string())] = fs::read_symlink(entry.path(), error);
  }
  return open;
}

long HeldRun::peakMemoryKiB() const {
  std::istringstream status(readWhole("/proc/" + std::to_string(pid_) + "/status"));
  std::string line;
  while (std::getline(status, line)) {
    // The label is six characters long, and stol skips the blanks and stops before the unit. An
    // exited process has no such line, so measure during a hold.
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  throw std::runtime_error("no VmHWM for the game");
}

void HeldRun::limitOpenFiles(long limit) {
  const rlimit value{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
  // Descriptors already open above the new limit stay open; only new ones are refused.
  if (::prlimit(pid_, RLIMIT_NOFILE, &value, nullptr) != 0) fail("prlimit");
}

Finished HeldRun::finish(int timeoutSeconds) {
  Finished finished = reap(pid_, timeoutSeconds, started_);
  // Set after reap returns, so that if it throws the destructor still kills the child. Holds must
  // be released before this, or the game stays blocked until the timeout.
  finished_ = true;
  finished.out = readWhole(sandbox_.root_.path() / "stdout");
  finished.err = readWhole(sandbox_.root_.path() / "stderr");
  return finished;
}

std::map<std::string, FileSnapshot> snapshotDirectory(const fs::path& directory) {
  std::map<std::string, FileSnapshot> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    struct stat info {};
    // lstat does not follow links, so links and FIFOs are both passed over; reading a FIFO here
    // could block the test.
    if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    FileSnapshot snapshot;
    snapshot.bytes = readFile(entry.path());
    snapshot.modifiedNanoseconds =
        std::int64_t{info.st_mtim.tv_sec} * 1'000'000'000 + info.st_mtim.tv_nsec;
    files[entry.path().filename().string()] = std::move(snapshot);
  }
  return files;
}

std::vector<std::string> listDirectory(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified, and sorting makes two listings comparable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kestrum::testing
