// Counting this process's open file descriptors, to show that a file was closed.
#pragma once

#include <filesystem>

namespace kestrum::testing {

// The entries of /proc/self/fd; the directory's own descriptor is counted every time alike.
inline int openDescriptorCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

}  // namespace kestrum::testing
