// The headless host's console is standard output, written through at once.
#include "app/headless_host.h"

#include <cstdio>

namespace kestrum {

void HeadlessHost::writeConsole(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace kestrum
