// Runs of the game for the reliability tests: privileges dropped, limits set, held, measured.
#include "e2e/reliability/sandbox.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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
#include "support/file_bytes.h"

namespace kestrum::test_support {
namespace {

namespace fs = std::filesystem;

struct User {
  uid_t uid;
  gid_t gid;
};

// The unprivileged user the game runs as under root; numeric ids, so that setpriv needs no
// file of its own when the run's descriptors are limited.
User nobody() {
  // A null entry covers both a missing user and a failed lookup; both ids then fall back to 65534.
  // The entry points into storage that later lookups may overwrite, so the ids are copied out.
  const passwd* entry = ::getpwnam("nobody");
  if (entry == nullptr) return {65534, 65534};
  return {entry->pw_uid, entry->pw_gid};
}

// The constructor, handOver() and start() all ask this, so the copied binary, the file owners and
// the command line agree. Without root the flag changes nothing, as the tests' own user already
// meets the permission bits.
bool dropsPrivileges(bool unprivileged) {
  return unprivileged && runningAsRoot();
}

// The front of a command line, to which the caller appends the program. setpriv replaces itself
// with that program, so the child's pid becomes the game's. Clearing the groups takes away access
// that root's supplementary groups would still give.
std::vector<std::string> privilegeDrop() {
  const User user = nobody();
  return {"setpriv", "--reuid=" + std::to_string(user.uid), "--regid=" + std::to_string(user.gid),
          "--clear-groups"};
}

// A file that cannot be opened gives an empty string, which processState() turns into '?'. Reading
// to the end of the stream suits /proc, whose files report a size of 0.
std::string readWhole(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Takes the reason from errno, so call it straight after the failed call.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

char processState(long pid) {
  const std::string stat = readWhole("/proc/" + std::to_string(pid) + "/stat");
  // The name in parentheses may itself hold spaces or ')', so the last ')' counts: "42 (a) b) S 1"
  // gives 'S', two characters after it. A vanished process gives '?'.
  const auto close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

// Whether the process sleeps in the open of a FIFO that has no reader yet.
bool waitsForFifoReader(long pid) {
  if (processState(pid) != 'S') return false;
  const std::string proc = "/proc/" + std::to_string(pid);
  if (readWhole(proc + "/wchan") == "wait_for_partner") return true;
  // The kernel may not disclose the wait channel, so the number of the blocked system call serves
  // as well. The space after it keeps a call 2 from matching "257 ".
  const std::string call = readWhole(proc + "/syscall");
  return call.starts_with(std::to_string(SYS_openat) + " ") ||
         call.starts_with(std::to_string(SYS_open) + " ");
}

}  // namespace

std::uint64_t firstPromptPoll() {
  // Measured once per test process and then reused. If the measurement throws, the next call tries
  // again.
  static const std::uint64_t poll = [] {
    // "n" at every poll: the play loop takes and ignores them, the prompt ends the run at its
    // first poll, so the recording's last line is that poll.
    Sandbox sandbox;
    sandbox.writeDataSet();
    std::string script;
    for (int p = 1; p <= 2000; ++p) script += std::to_string(p) + " n\n";
    sandbox.putText(sandbox.out() / "keys", script);
    const RunResult run =
        sandbox.run({"--keys", (sandbox.out() / "keys").string(), "--record",
                     (sandbox.out() / "record").string(), "--stop-after", "2000"});
    const auto keys = parseKeyScript(readWhole(sandbox.out() / "record"));
    // A last key at poll 2000 would mean that --stop-after ended the run, not the prompt, so only
    // a smaller number is accepted.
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
  // The placeholder address only supplies the length; its nine characters are checked one by one
  // below.
  const std::string expected = "\r\n" + message + middle + "SSSS:OOOO\r\n";
  bool matches = out.size() == expected.size() && out.starts_with("\r\n" + message + middle) &&
                 out.ends_with("\r\n");
  // For "Bad file mode" this is 2 + 13 + 31 = 46, so the address fills 46 to 54 with its colon at
  // 50. The length check above keeps these indexes within the output.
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

// Empty when unprivileged runs are possible, otherwise the reason they are not. Under root it
// tries the real setpriv command on the harmless program "true", once per process.
std::optional<std::string> unprivilegedUnavailable() {
  static const std::optional<std::string> why = []() -> std::optional<std::string> {
    if (!runningAsRoot()) return std::nullopt;  // permission bits already bite
    TempDir scratch;
    ProcessSetup probe;
    probe.argv = privilegeDrop();
    probe.argv.push_back("true");
    probe.directory = scratch.path();
    const RunResult finished = runProcess(probe, std::chrono::seconds(30));
    if (finished.exitCode == 0) return std::nullopt;
    return "running as root, and 'setpriv' cannot run the game as nobody (exit " +
           std::to_string(finished.exitCode) + "): " + finished.err;
  }();
  return why;
}

Sandbox::Sandbox(bool unprivileged) : unprivileged_(unprivileged) {
  // The root directory is not handed over, so other users need its read and search bits to get to
  // the data and the binary.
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
  for (const auto& [name, bytes] : patternDataSet()) {
    if (withPalette || name != "da6.dat") put(name, bytes);
  }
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
  // Changes the owner of a symbolic link itself, not of its target.
  if (::lchown(path.c_str(), user.uid, user.gid) != 0) fail("cannot hand over " + path.string());
}

std::unique_ptr<ChildProcess> Sandbox::start(const std::vector<std::string>& arguments,
                                             const RunSettings& settings) const {
  ProcessSetup setup;
  std::string binary = KESTRUM_BINARY;
  if (dropsPrivileges(settings.unprivileged)) {
    // Only a sandbox made for it has the copied binary and the files handed over to nobody.
    if (!unprivileged_) throw std::logic_error("the sandbox was not made for unprivileged runs");
    setup.argv = privilegeDrop();
    binary = (root_.path() / "bin" / "kestrum").string();
  }
  setup.argv.push_back(binary);
  // Always an explicit data directory: a missing da5.dat must not send the game elsewhere.
  setup.argv.insert(setup.argv.end(), {"--headless", "--data", data().string()});
  setup.argv.insert(setup.argv.end(), arguments.begin(), arguments.end());
  setup.directory = data();
  setup.openFileLimit = settings.openFileLimit;
  return std::make_unique<ChildProcess>(setup);
}

RunResult Sandbox::run(const std::vector<std::string>& arguments,
                       const RunSettings& settings) const {
  return start(arguments, settings)->finish(std::chrono::seconds(settings.timeoutSeconds));
}

HeldRun::HeldRun(const Sandbox& sandbox, std::vector<std::string> arguments,
                 const std::vector<std::uint64_t>& holds, const RunSettings& settings)
    : sandbox_(sandbox) {
  // The FIFOs must exist before the game starts, or a dump would find no FIFO to block on.
  for (const auto poll : holds) {
    // A dump into a FIFO is written straight into it, which blocks the game until it is read.
    const fs::path path = fifo(poll);
    if (::mkfifo(path.c_str(), 0600) != 0) fail("mkfifo " + path.string());
    sandbox_.handOver(path);
    arguments.push_back("--dump-at");
    arguments.push_back(std::to_string(poll) + ":" +
                        (sandbox_.out() / ("hold-" + std::to_string(poll) + ".png")).string());
  }
  game_ = sandbox_.start(arguments, settings);
}

fs::path HeldRun::fifo(std::uint64_t poll) const {
  return sandbox_.out() / ("hold-" + std::to_string(poll) + ".png");
}

// The poll number is not consulted: any wait on a FIFO counts. Callers must therefore reach and
// release the holds in ascending order. False means that the game ended or the time ran out.
bool HeldRun::reach(std::uint64_t, int timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (std::chrono::steady_clock::now() < deadline) {
    const char state = processState(pid());
    if (state == 'Z' || state == '?') return false;
    // Twice in a row, so that a passing sleep elsewhere is not taken for the hold.
    if (waitsForFifoReader(pid())) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (waitsForFifoReader(pid())) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// Opening the read end is what lets the game's own open return. Call reach() first, since this
// open blocks until a writer comes. Reading on to the end keeps the game from writing into a
// closed pipe.
void HeldRun::release(std::uint64_t poll) {
  const int fd = ::open(fifo(poll).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail("cannot open " + fifo(poll).string());
  char buffer[65536];
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
  ::close(fd);
}

// Release every hold the game meets first, or it stays blocked until the timeout.
RunResult HeldRun::finish(int timeoutSeconds) {
  return game_->finish(std::chrono::seconds(timeoutSeconds));
}

std::map<std::string, FileSnapshot> snapshotDirectory(const fs::path& directory) {
  std::map<std::string, FileSnapshot> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    struct stat info {};
    // Links, directories and other special files are left out; listDirectory() does name them.
    if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    FileSnapshot snapshot;
    snapshot.bytes = readFile(entry.path());
    // One number for exact comparison: 2 s and 5 ns give 2,000,000,005. It shows a rewrite even
    // when the bytes are the same.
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
  // Directory order is unspecified, so two listings compare equal only once sorted.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace kestrum::test_support
