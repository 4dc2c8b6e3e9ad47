// Runs of a program on Windows: CreateProcessW with only the three standard handles inherited,
// standard input from NUL, both output pipes drained by threads.
#include <windows.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace kestrum::testing {
namespace {

// The number in the message is the calling thread's last error at the time of this call.
[[noreturn]] void fail(const std::string& what) {
  throw std::runtime_error(what + ": Windows error " + std::to_string(::GetLastError()));
}

std::wstring wide(const std::string& text) {
  // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered here.
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  // The first call measures and the second converts. With an explicit length no terminator is
  // counted, so the string has exactly the converted size.
  const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
  std::wstring result(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), length, result.data(), size);
  return result;
}

// One argument quoted so that the child's start-up code splits it back out unchanged:
// backslashes count only before a quote.
std::wstring quoted(const std::wstring& argument) {
  // An empty argument has to be quoted, or it would vanish from the command line and shift those
  // after it.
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
    // Before a quote the run is doubled and one more backslash escapes the quote: one backslash
    // becomes three. Before any other character the run is written unchanged, as in C:\my dir.
    result.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    result += c;
  }
  // The closing quote follows, so trailing backslashes are doubled; otherwise the last one would
  // escape it and the argument would run on into the next.
  result.append(backslashes * 2, L'\\');
  return result + L"\"";
}

// Owns one handle and closes it on every way out, exceptions included. Both null and
// INVALID_HANDLE_VALUE count as empty, since CreateFileW reports failure with the latter. Copying
// is barred because two owners would close the same handle twice.
class Handle {
 public:
  Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (value != nullptr && value != INVALID_HANDLE_VALUE) ::CloseHandle(value);
  }
  HANDLE value = nullptr;
};

// A pipe whose write end the child inherits.
struct Pipe {
  Handle read;
  Handle write;
  Pipe() {
    // TRUE makes both ends inheritable; the read end is then taken back, as it belongs to the
    // parent alone.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    if (!::CreatePipe(&read.value, &write.value, &inherited, 65536)) fail("CreatePipe");
    ::SetHandleInformation(read.value, HANDLE_FLAG_INHERIT, 0);
  }
};

void drain(HANDLE pipe, std::string& sink) {
  char buffer[65536];
  DWORD got = 0;
  // ReadFile fails once the last write handle is closed and the pipe is empty, which ends the
  // loop.
  while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
    sink.append(buffer, got);
}

}  // namespace

RunResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::filesystem::path& directory, int timeoutSeconds) {
  Pipe out;
  Pipe err;
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  Handle null;
  // Opened as inheritable because a handle named in the attribute list below must be so.
  null.value = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                             OPEN_EXISTING, 0, nullptr);
  if (null.value == INVALID_HANDLE_VALUE) fail("cannot open NUL");

  // Only these three reach the child, whatever else the test holds inheritable.
  HANDLE handles[3] = {null.value, out.write.value, err.write.value};
  // The first call is expected to fail: it just reports how many bytes the list needs.
  SIZE_T size = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::vector<unsigned char> attributeBuffer(size);
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeBuffer.data());
  // The list keeps a pointer to the handles array, not a copy, so the array must stay alive until
  // the list is deleted.
  if (!::InitializeProcThreadAttributeList(attributes, 1, 0, &size) ||
      !::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles,
                                   sizeof handles, nullptr, nullptr)) {
    fail("cannot list the inherited handles");
  }
  STARTUPINFOEXW startup{};
  // The size is that of the extended structure, matching EXTENDED_STARTUPINFO_PRESENT in the call
  // below.
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = handles[0];
  startup.StartupInfo.hStdOutput = handles[1];
  startup.StartupInfo.hStdError = handles[2];
  startup.lpAttributeList = attributes;

  // CreateProcessW may write into the command line, so it needs a buffer of its own. With no
  // application name given, the first token names the program, and quoting keeps a path with
  // spaces whole.
  std::wstring line = quoted(wide(program));
  for (const auto& argument : arguments) line += L" " + quoted(wide(argument));
  PROCESS_INFORMATION process{};
  const BOOL created = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE,
                                        EXTENDED_STARTUPINFO_PRESENT | CREATE_NO_WINDOW, nullptr,
                                        directory.c_str(), &startup.StartupInfo, &process);
  ::DeleteProcThreadAttributeList(attributes);
  if (!created) fail("cannot start " + program);
  ::CloseHandle(process.hThread);
  // The child has its copies: the pipes end when it does.
  ::CloseHandle(std::exchange(out.write.value, nullptr));
  ::CloseHandle(std::exchange(err.write.value, nullptr));

  RunResult result;
  // ReadFile blocks, so each pipe has its own thread; a child filling one pipe cannot stall while
  // the other is being read. Each thread appends to a different string, so no lock is needed.
  std::thread outDrainer([&] { drain(out.read.value, result.out); });
  std::thread errDrainer([&] { drain(err.read.value, result.err); });
  // On a timeout the exit code is set to 137, the value a POSIX run gives after SIGKILL.
  // TerminateProcess returns before the process has ended, hence the second wait.
  if (::WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeoutSeconds) * 1000) !=
      WAIT_OBJECT_0) {
    ::TerminateProcess(process.hProcess, 137);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ADD_FAILURE() << program << " did not finish within " << timeoutSeconds << " s";
  }
  // Joining before the return lets the drainers take what was still in the pipes when the child
  // ended, and keeps result alive while they use it.
  outDrainer.join();
  errDrainer.join();
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hProcess);
  result.exitCode = static_cast<int>(code);
  return result;
}

}  // namespace kestrum::testing
