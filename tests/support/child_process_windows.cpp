// Child processes on Windows: CreateProcessW with only the three standard handles inherited,
// output pipes drained by threads, and the exit code from the process handle.
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "support/child_process.h"

namespace kestrum::test_support {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": Windows error " + std::to_string(::GetLastError()));
}

std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                        size);
  return result;
}

// One argument quoted so that the child's start-up code splits it back out unchanged:
// backslashes count only before a quote.
std::wstring inQuotes(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring result = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    result.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    result += c;
  }
  result.append(backslashes * 2, L'\\');
  return result + L"\"";
}

std::wstring commandLine(const std::vector<std::string>& argv) {
  std::wstring line;
  for (const auto& argument : argv) line += (line.empty() ? L"" : L" ") + inQuotes(wide(argument));
  return line;
}

// Variable names compare without regard to case, as Windows does.
struct NoCase {
  bool operator()(const std::wstring& a, const std::wstring& b) const {
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
  }
};

// This process's environment with the changes made, as one block of NUL-ended entries.
std::wstring environmentWith(const EnvironmentChanges& changes) {
  std::map<std::wstring, std::wstring, NoCase> variables;
  std::vector<std::wstring> hidden;  // "=C:=C:\..." entries: the drives' current directories
  wchar_t* block = ::GetEnvironmentStringsW();
  for (const wchar_t* entry = block; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    const std::wstring text = entry;
    const auto equals = text.find(L'=', 1);
    if (text.front() == L'=' || equals == std::wstring::npos) {
      hidden.push_back(text);
    } else {
      variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
  }
  ::FreeEnvironmentStringsW(block);
  for (const auto& [name, value] : changes) {
    if (value) {
      variables[wide(name)] = wide(*value);
    } else {
      variables.erase(wide(name));
    }
  }
  std::wstring result;
  for (const auto& entry : hidden) result += entry + L'\0';
  for (const auto& [name, value] : variables) result += name + L'=' + value + L'\0';
  return result + L'\0';
}

struct Handle {
  HANDLE value = nullptr;
  Handle() = default;
  explicit Handle(HANDLE h) : value(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { reset(); }
  void reset() {
    if (value != nullptr) ::CloseHandle(value);
    value = nullptr;
  }
};

// A pipe whose write end the child inherits.
struct Pipe {
  Handle read;
  Handle write;
  Pipe() {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    if (!::CreatePipe(&read.value, &write.value, &inherited, 65536)) fail("CreatePipe");
    ::SetHandleInformation(read.value, HANDLE_FLAG_INHERIT, 0);
  }
};

// What the drainers fill; shared with them, so that a drainer still blocked on a pipe that a
// left-behind process holds can be let go.
struct Streams {
  std::mutex mutex;
  std::string text[2];
  bool ended[2] = {false, false};
  Handle pipes[2];

  void drain(int which) {
    char buffer[65536];
    DWORD got = 0;
    while (::ReadFile(pipes[which].value, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      const std::lock_guard lock(mutex);
      text[which].append(buffer, got);
    }
    const std::lock_guard lock(mutex);
    ended[which] = true;
  }
};

}  // namespace

struct ChildProcess::State {
  PROCESS_INFORMATION process{};
  Clock::time_point started;
  std::optional<int> exitCode;
  std::shared_ptr<Streams> streams = std::make_shared<Streams>();
  std::thread drainers[2];

  bool reap(milliseconds timeout) {
    if (exitCode) return true;
    const auto wait = static_cast<DWORD>(std::min<long long>(timeout.count(), 0x7FFFFFFF));
    if (::WaitForSingleObject(process.hProcess, wait) != WAIT_OBJECT_0) return false;
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    exitCode = static_cast<int>(code);
    return true;
  }

  // Waits until both pipes have been read to their end, or `patience` is over.
  void awaitDrained(milliseconds patience) {
    const auto deadline = Clock::now() + patience;
    for (;;) {
      {
        const std::lock_guard lock(streams->mutex);
        if (streams->ended[0] && streams->ended[1]) return;
      }
      if (Clock::now() >= deadline) return;
      std::this_thread::sleep_for(milliseconds(1));
    }
  }

  void stopDraining(milliseconds patience) {
    awaitDrained(patience);
    for (auto& drainer : drainers) {
      if (!drainer.joinable()) continue;
      bool ended;
      {
        const std::lock_guard lock(streams->mutex);
        ended = streams->ended[&drainer - drainers];
      }
      if (ended) {
        drainer.join();
      } else {
        drainer.detach();  // it owns a share of the streams and ends with the pipe
      }
    }
  }

  ~State() {
    if (process.hThread != nullptr) ::CloseHandle(process.hThread);
    if (process.hProcess != nullptr) ::CloseHandle(process.hProcess);
  }
};

ChildProcess::ChildProcess(const ProcessSetup& setup) : state_(std::make_unique<State>()) {
  if (setup.argv.empty()) throw std::invalid_argument("a child process needs a program");
  if (setup.terminal != nullptr) {
    throw std::invalid_argument("a terminal for the child is not available on Windows");
  }
  if (setup.openFileLimit) {
    throw std::invalid_argument("Windows has no limit of open files to set for a child");
  }
  Pipe out;
  Pipe err;
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  Handle null(::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                            OPEN_EXISTING, 0, nullptr));
  if (null.value == nullptr) fail("cannot open NUL");

  // Only these three reach the child, whatever else the test holds inheritable.
  HANDLE handles[3] = {null.value, out.write.value, err.write.value};
  SIZE_T size = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<unsigned char> attributeBuffer(size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeBuffer.data());
  if (!::InitializeProcThreadAttributeList(attributes, 1, 0, &size) ||
      !::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles,
                                   sizeof handles, nullptr, nullptr)) {
    fail("cannot list the inherited handles");
  }
  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = handles[0];
  startup.StartupInfo.hStdOutput = handles[1];
  startup.StartupInfo.hStdError = handles[2];
  startup.lpAttributeList = attributes;

  std::wstring line = commandLine(setup.argv);
  std::wstring environment = environmentWith(setup.environment);
  const std::wstring directory = setup.directory.wstring();
  state_->started = Clock::now();
  const BOOL created = ::CreateProcessW(
      nullptr, line.data(), nullptr, nullptr, TRUE,
      CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT | CREATE_NO_WINDOW,
      environment.data(), directory.c_str(), &startup.StartupInfo, &state_->process);
  ::DeleteProcThreadAttributeList(attributes);
  if (!created) fail("cannot start " + setup.argv.front());

  // The child has its copies; the read ends stay here.
  state_->streams->pipes[0].value = std::exchange(out.read.value, nullptr);
  state_->streams->pipes[1].value = std::exchange(err.read.value, nullptr);
  for (int which = 0; which < 2; ++which) {
    state_->drainers[which] =
        std::thread([streams = state_->streams, which] { streams->drain(which); });
  }
}

ChildProcess::~ChildProcess() {
  if (!state_->exitCode) {
    ::TerminateProcess(state_->process.hProcess, 137);
    state_->reap(milliseconds(60000));
  }
  state_->stopDraining(milliseconds(1000));
}

long ChildProcess::pid() const {
  return static_cast<long>(state_->process.dwProcessId);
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
    ::TerminateProcess(state_->process.hProcess, 137);
    state_->reap(milliseconds(60000));
    result.timedOut = true;
  }
  result.seconds = std::chrono::duration<double>(Clock::now() - state_->started).count();
  result.exitCode = state_->exitCode.value_or(-1);
  state_->stopDraining(milliseconds(5000));
  result.out = out();
  result.err = err();
  return result;
}

void ChildProcess::signal(int number) const {
  // Windows has no signals to send to another process: the nearest is ending it, with the
  // status a POSIX shell reports for that signal.
  if (!state_->exitCode) ::TerminateProcess(state_->process.hProcess, 128 + number);
}

std::string ChildProcess::out() const {
  const std::lock_guard lock(state_->streams->mutex);
  return state_->streams->text[0];
}

std::string ChildProcess::err() const {
  const std::lock_guard lock(state_->streams->mutex);
  return state_->streams->text[1];
}

std::map<int, std::string> ChildProcess::openDescriptors() const {
  throw std::logic_error("listing another process's open files is not available on Windows");
}

long ChildProcess::peakMemoryKiB() const {
  PROCESS_MEMORY_COUNTERS counters{};
  if (!::GetProcessMemoryInfo(state_->process.hProcess, &counters, sizeof counters)) {
    fail("GetProcessMemoryInfo");
  }
  return static_cast<long>(counters.PeakWorkingSetSize / 1024);
}

void ChildProcess::limitOpenFiles(long) const {
  throw std::logic_error("Windows has no limit of open files to set for a child");
}

RunResult runProcess(const ProcessSetup& setup, milliseconds timeout) {
  ChildProcess child(setup);
  return child.finish(timeout);
}

}  // namespace kestrum::test_support
