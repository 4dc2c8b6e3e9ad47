// The executable's directory from /proc/self/exe, which Linux keeps for every process.
#include "os/program_directory.h"

#include <filesystem>
#include <system_error>

namespace kestrum {

std::optional<std::string> programDirectory() {
  std::error_code error;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || !executable.has_parent_path()) return std::nullopt;
  return executable.parent_path().string();
}

}  // namespace kestrum
