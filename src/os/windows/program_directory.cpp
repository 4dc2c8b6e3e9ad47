// The executable's folder from GetModuleFileNameW, grown until the whole path fits.
#include "os/program_directory.h"

#include <windows.h>

#include <filesystem>

#include "os/windows/wide_text.h"

namespace kestrum {

std::optional<std::string> programDirectory() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::nullopt;
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return narrow(std::filesystem::path(path).parent_path().native());
}

}  // namespace kestrum

namespace kestrum {

// Windows always says which file the program is.
void programStarted(const char*) {}

}  // namespace kestrum
