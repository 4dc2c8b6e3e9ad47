// Program start on Windows. The game is a desktop program, so it has no console of its own:
// started from a console it writes to that one, started from the desktop it shows failures in a
// message box. Standard streams are switched to binary, or the C library would turn the
// report's "\r\n" into "\r\r\n"; the arguments are read as UTF-16 and passed on in UTF-8.
#include "os/program_start.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>

#include "os/windows/wide_text.h"

namespace kestrum {
namespace {

bool hasHandle(DWORD standardHandle) {
  const HANDLE handle = ::GetStdHandle(standardHandle);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// The system's handle under a C stream, which the C library gives as an integer.
HANDLE handleOf(FILE* stream) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the handle's only form here is that integer
  return reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
}

// Output that was not redirected goes to the console of the program that started this one,
// when there is one. Standard input stays away from it: that console's shell reads it.
void useParentConsole() {
  const bool out = hasHandle(STD_OUTPUT_HANDLE);
  const bool err = hasHandle(STD_ERROR_HANDLE);
  if ((out && err) || !::AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!out && std::freopen("CONOUT$", "w", stdout) != nullptr) {
    ::SetStdHandle(STD_OUTPUT_HANDLE, handleOf(stdout));
  }
  if (!err && std::freopen("CONOUT$", "w", stderr) != nullptr) {
    ::SetStdHandle(STD_ERROR_HANDLE, handleOf(stderr));
  }
}

}  // namespace

std::vector<std::string> startProgram(int argc, char** argv) {
  useParentConsole();
  for (FILE* stream : {stdin, stdout, stderr}) ::_setmode(::_fileno(stream), _O_BINARY);
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (wide == nullptr) return {argv, argv + argc};
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) arguments.push_back(narrow(wide[i]));
  ::LocalFree(wide);
  return arguments;
}

void showFailure(const std::string& message) {
  if (hasHandle(STD_ERROR_HANDLE)) {
    std::fputs(message.c_str(), stderr);
    std::fflush(stderr);
    return;
  }
  ::MessageBoxW(nullptr, widen(message).c_str(), L"kestrum", MB_OK | MB_ICONERROR);
}

bool outputGoesNowhere() {
  return !hasHandle(STD_OUTPUT_HANDLE);
}

}  // namespace kestrum
