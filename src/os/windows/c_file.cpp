// _wfopen in binary mode and not inherited ("N"), with the path in UTF-16.
#include "os/c_file.h"

#include "os/windows/wide_text.h"

namespace kestrum {

CFile openForReading(const std::string& path) {
  return CFile(::_wfopen(widen(path).c_str(), L"rbN"));
}

}  // namespace kestrum
