// The executable's directory from /proc/self/exe, which Linux keeps for every process.
#include "os/program_directory.h"

#include <unistd.h>

#include <string>

namespace kestrum {

std::optional<std::string> programDirectory() {
  std::string path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) == path.size()) return std::nullopt;
  path.resize(static_cast<std::size_t>(length));
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

}  // namespace kestrum
