// What the fuzz targets share: a scratch directory of their own and a check for leaked
// descriptors.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace kestrum::fuzzing {

// Stops the process with a message; the fuzzer keeps the input that got here.
[[noreturn]] inline void broken(const char* what) {
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

inline void check(bool holds, const char* what) {
  if (!holds) broken(what);
}

// A directory for the process's files, made once and entered, so that the game's plain file
// names ("da1.dat") land in it.
inline const std::filesystem::path& scratchDirectory() {
  // A plain array, still there when the exit handler removes the directory.
  static char name[4096];
  static const std::filesystem::path directory = [] {
    const std::string pattern =
        (std::filesystem::temp_directory_path() / "kestrum-fuzz-XXXXXX").string();
    if (pattern.size() >= sizeof name) broken("temporary directory name too long");
    pattern.copy(name, pattern.size());
    if (::mkdtemp(name) == nullptr) broken("no scratch directory");
    if (::chdir(name) != 0) broken("cannot enter the scratch directory");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(name, ignored);
    });
    return std::filesystem::path(name);
  }();
  return directory;
}

inline void writeScratchFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
  scratchDirectory();
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) broken("cannot write a scratch file");
  if (size > 0 && std::fwrite(data, 1, size, file) != size) broken("short write");
  std::fclose(file);
}

// The descriptors open from the lowest free one on, taken before a call: the same set afterwards
// means the call left none open (a file it leaks takes one of these numbers).
class Descriptors {
 public:
  Descriptors() {
    first_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (first_ < 0) broken("cannot open /dev/null");
    ::close(first_);
    open_ = openNow();
  }
  bool unchanged() const { return openNow() == open_; }

 private:
  std::uint64_t openNow() const {
    std::uint64_t open = 0;
    for (int i = 0; i < 16; ++i) {
      if (::fcntl(first_ + i, F_GETFD) != -1) open |= std::uint64_t{1} << i;
    }
    return open;
  }
  int first_ = -1;
  std::uint64_t open_ = 0;
};

}  // namespace kestrum::fuzzing
