// Whole files read at once, bounded by what their format can hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrum {

// The system's reason for a refused read or write, as its message says it.
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An output refused because the file is read-only or shared through other hard links; the
// caller says which option replaces it anyway, unless even that cannot (the folder's permission
// keeps this user from putting another file in its place).
class ProtectedFileError : public FileError {
 public:
  explicit ProtectedFileError(const std::string& why, bool forceReplaces = true)
      : FileError(why), forceReplaces_(forceReplaces) {}
  bool forceReplaces() const { return forceReplaces_; }

 private:
  bool forceReplaces_;
};

// An output with `newOnly` whose name is taken.
class NameTakenError : public FileError {
 public:
  using FileError::FileError;
};

// At most `limit` bytes from the start of the file: a device that never ends (/dev/zero) is
// read no further. A caller that must know whether more follows asks for one byte more.
std::vector<std::uint8_t> readFileStart(const std::string& path, std::size_t limit);

// The same for the program's own files (the config file, the remembered window): opened so that
// a FIFO or a terminal in their place cannot hold the start, and anything but a regular file
// refused, as the data files are.
std::vector<std::uint8_t> readRegularFileStart(const std::string& path, std::size_t limit);

}  // namespace kestrum
