// The search order for the data set on Windows: the current directory, the user's own copy in
// %LOCALAPPDATA%\kestrum, then the folder the program was unpacked into.
#include "os/data_directory.h"

#include <windows.h>

#include <filesystem>

#include "os/windows/wide_text.h"

namespace kestrum {
namespace {

bool holdsSpriteSheet(const std::string& directory) {
  const auto sheet = std::filesystem::path(widen(directory)) / L"da5.dat";
  const DWORD attributes = ::GetFileAttributesW(sheet.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string environment(const wchar_t* name) {
  const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  value.resize(::GetEnvironmentVariableW(name, value.data(), size));
  return narrow(value);
}

std::string programDirectory() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  return narrow(std::filesystem::path(path).parent_path().native());
}

}  // namespace

// A Windows program is installed by unpacking it: its data lies beside it, wherever that is,
// so the directory fixed at build time has no part here.
DataSearch findDataDirectory(const std::string&) {
  std::vector<std::string> places{"."};
  if (const auto local = environment(L"LOCALAPPDATA"); !local.empty()) {
    places.push_back(local + "\\kestrum");
  }
  if (const auto program = programDirectory(); !program.empty()) places.push_back(program);
  for (const auto& place : places) {
    if (holdsSpriteSheet(place)) return {place, {}, true};
  }
  return {".", places, false};
}

}  // namespace kestrum
