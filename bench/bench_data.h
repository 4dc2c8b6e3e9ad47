// A small data set of the benchmarks' own: five whole-screen pictures and a palette.
#pragma once

#include <filesystem>

#include "runtime/screen.h"

namespace kestrum::bench {

// Pixels of picture `number` (1 to 5; 5 is the sprite sheet): a pattern of its own each, so that
// one can be told from another on a screen dump.
PixelMemory benchPicture(int number);

// Writes da1.dat to da6.dat into `directory`. Throws std::runtime_error when it cannot.
void writeBenchData(const std::filesystem::path& directory);

// A fresh directory under the system's temporary directory, removed with all it holds.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace kestrum::bench
