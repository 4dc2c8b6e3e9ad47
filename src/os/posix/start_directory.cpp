// Directories with getcwd and chdir; a path is absolute when it starts with "/".
#include "os/start_directory.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kestrum {

std::optional<std::string> currentDirectory() {
  char buffer[4096];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return std::nullopt;
  return std::string(buffer);
}

bool enterDirectory(const std::string& path, std::string& why) {
  if (::chdir(path.c_str()) == 0) return true;
  why = std::strerror(errno);
  return false;
}

bool isAbsolutePath(const std::string& path) {
  return !path.empty() && path.front() == '/';
}

std::string pathFrom(const std::string& directory, const std::string& path) {
  return path.empty() || isAbsolutePath(path) ? path : directory + "/" + path;
}

}  // namespace kestrum
