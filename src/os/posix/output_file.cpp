// fopen with close-on-exec ("e").
#include "os/output_file.h"

namespace kestrum {

std::FILE* openOutputFile(const std::string& path) {
  return std::fopen(path.c_str(), "we");
}

}  // namespace kestrum
