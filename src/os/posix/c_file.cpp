// fopen with close-on-exec ("e").
#include "os/c_file.h"

namespace kestrum {

CFile openForReading(const std::string& path) {
  return CFile(std::fopen(path.c_str(), "rbe"));
}

}  // namespace kestrum
