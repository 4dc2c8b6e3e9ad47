// Helpers shared by the tests: scratch directories, picture files, runs of the real binary.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "png/png_image.h"
#include "runtime/screen.h"

namespace kestrum::testing {

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

using Bytes = std::vector<std::uint8_t>;

void writeFile(const std::filesystem::path& path, const Bytes& bytes);
void writeTextFile(const std::filesystem::path& path, const std::string& text);
Bytes readFile(const std::filesystem::path& path);

// A picture file with the given header fields and data.
Bytes pictureFile(std::uint16_t segment, std::uint16_t offset, const Bytes& data,
                  std::uint8_t marker = 0xFD);
// A whole-screen picture file: header FD 00 A0 00 00 00 FA, then the 64000 pixels.
Bytes wholeScreenPicture(const PixelMemory& pixels);

struct RunResult {
  int exitCode = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs the kestrum binary with `arguments` in `directory`, standard input from /dev/null,
// and fails the test when it takes longer than `timeoutSeconds`.
RunResult runKestrum(const std::vector<std::string>& arguments,
                     const std::filesystem::path& directory, int timeoutSeconds = 60);
// The same for any program, given by its path.
RunResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::filesystem::path& directory, int timeoutSeconds = 60);

// A screen dump read back: pixels and the 8-bit palette.
IndexedImage readDump(const std::filesystem::path& path);

}  // namespace kestrum::testing
