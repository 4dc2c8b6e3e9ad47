// The config file read from the user's folder: a FIFO, a terminal, a loop of links or an endless
// file in its place never holds the start, and each says why it is not used.
#pragma once

#include <cstddef>
#include <string>

namespace kestrum {

// A config file is a few lines; one longer than this is not one.
inline constexpr std::size_t largestConfigFile = std::size_t{1} << 20;

struct ConfigFileRead {
  bool found = false;  // false: there is none, which is no news
  std::string text;
  std::string problem;  // why a file that is there (or cannot be looked at) is not used
};

// The file at `path`: missing is not found; anything but a regular file of at most
// largestConfigFile bytes, and any failure to look at or read it, is a problem.
ConfigFileRead readConfigFile(const std::string& path);

}  // namespace kestrum
