// _wfopen in binary mode ("b": no "\r" before each "\n") and not inherited ("N"), with the
// path in UTF-16.
#include "os/output_file.h"

#include "os/windows/wide_text.h"

namespace kestrum {

std::FILE* openOutputFile(const std::string& path) {
  return ::_wfopen(widen(path).c_str(), L"wbN");
}

}  // namespace kestrum
