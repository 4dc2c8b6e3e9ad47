// The executable's directory from /proc/self/exe, which Linux keeps for every process; where
// there is no /proc, from the name the program was started by, resolved at the start.
#include "os/program_directory.h"

#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace kestrum {
namespace {

// A PATH of more entries than this is not searched further.
constexpr int mostPathEntries = 256;

std::optional<std::string> directoryOfFile(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return std::nullopt;
  const std::filesystem::path file(resolved);
  if (!file.has_parent_path()) return std::nullopt;
  return file.parent_path().string();
}

// The name as the shell found it: a path when it holds a slash, else the first executable file
// of that name in PATH.
std::optional<std::string> directoryOfName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string_view::npos) return directoryOfFile(std::string(name));
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::string_view rest(path);
  for (int entry = 0; entry < mostPathEntries && !rest.empty(); ++entry) {
    const auto colon = rest.find(':');
    const std::string_view folder = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    // An empty entry is the current directory, which is not searched for the program's files.
    if (folder.empty() || folder.front() != '/') continue;
    const std::string candidate = std::string(folder) + "/" + std::string(name);
    if (::access(candidate.c_str(), X_OK) == 0) return directoryOfFile(candidate);
  }
  return std::nullopt;
}

// Set once by programStarted, before anything reads it: one program, one place.
std::optional<std::string>& startedFrom() {
  static std::optional<std::string> directory;
  return directory;
}

}  // namespace

std::optional<std::string> programDirectory() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error && executable.has_parent_path()) return executable.parent_path().string();
  return startedFrom();
}

void programStarted(const char* startedAs) {
  std::error_code error;
  if (startedAs == nullptr || !std::filesystem::read_symlink("/proc/self/exe", error).empty()) {
    return;  // the system says it, later too
  }
  startedFrom() = directoryOfName(startedAs);
}

}  // namespace kestrum
