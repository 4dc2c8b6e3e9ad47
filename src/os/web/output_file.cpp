// The page keeps no files of its own making: a recording asked for there cannot be written.
#include "os/output_file.h"

#include <cerrno>

namespace kestrum {

std::FILE* openOutputFile(const std::string&) {
  errno = ENOTSUP;
  return nullptr;
}

}  // namespace kestrum
