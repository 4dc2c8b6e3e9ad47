// Counting the entries of /proc/self/fd.
#include <filesystem>

#include "support/open_descriptors.h"

namespace kestrum::test_support {

int openDescriptorCount() {
  // The directory's own descriptor is counted every time alike.
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

}  // namespace kestrum::test_support
