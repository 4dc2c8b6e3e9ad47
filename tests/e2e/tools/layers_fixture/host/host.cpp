// SDL is linked by name only: its header is left out of the build, not out of the check. The
// host is not part of the program (src/): it may ask the system itself.
#include "high/high.h"
#include "low/low.h"
#if 0
#include <SDL.h>
#endif
#include <unistd.h>

int main() {
  return highest() - 2 + (::getpid() > 0 ? 0 : 1);
}
