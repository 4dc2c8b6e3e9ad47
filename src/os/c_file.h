// An owned C stream, closed when it goes out of scope.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

namespace kestrum {

struct CFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using CFile = std::unique_ptr<std::FILE, CFileCloser>;

// `path` read byte for byte (no line-end translation), not inherited by programs started later;
// null, with errno set, when the system refuses.
CFile openForReading(const std::string& path);

}  // namespace kestrum
