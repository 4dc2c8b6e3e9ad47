// Whole files in and out: read at once, or written under a temporary name and renamed when
// complete, so that a failure leaves the old file or none.
#pragma once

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

std::vector<std::uint8_t> readWholeFile(const std::string& path);

// The new file gets the permissions any file the user creates gets.
void writeFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes);

// The same through a temporary file of a known name, created or emptied, which is removed when
// the write fails: a screen dump is written as NAME.part and renamed.
void writeFileThrough(const std::string& temporary, const std::string& path,
                      const std::vector<std::uint8_t>& bytes);

}  // namespace kestrum
