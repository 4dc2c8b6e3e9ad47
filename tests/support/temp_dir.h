// A scratch directory for one test or one benchmark, removed with everything in it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace kestrum::test_support {

// A fresh directory under the system's temporary directory.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// How many entries `directory` holds, to see that nothing was left behind in it.
inline std::size_t entriesIn(const std::filesystem::path& directory) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory)) ++count;
  return count;
}

}  // namespace kestrum::test_support
