// Windows has no descriptor table to list: the count of this process's open handles shows a
// file closed just as well.
#include <windows.h>

#include <stdexcept>

#include "support/open_descriptors.h"

namespace kestrum::test_support {

int openDescriptorCount() {
  DWORD count = 0;
  if (!::GetProcessHandleCount(::GetCurrentProcess(), &count)) {
    throw std::runtime_error("GetProcessHandleCount failed");
  }
  return static_cast<int>(count);
}

}  // namespace kestrum::test_support
