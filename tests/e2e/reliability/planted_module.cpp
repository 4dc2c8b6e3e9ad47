// A module that anyone could put in a data directory under the window module's name: loading it
// runs its code, which leaves a mark where KESTRUM_PLANTED_MARK says.
#include <cstdio>
#include <cstdlib>

namespace {

[[gnu::constructor]] void leaveMark() {
  if (const char* mark = std::getenv("KESTRUM_PLANTED_MARK")) {
    if (std::FILE* file = std::fopen(mark, "w")) std::fclose(file);
  }
}

}  // namespace
