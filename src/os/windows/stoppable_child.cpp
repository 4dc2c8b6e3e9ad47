// On Windows the message box belongs to this process and ends with it: the work runs here, and
// the system's box keeps the window behind it drawn itself.
#include "os/stoppable_child.h"

namespace kestrum {

void runAsStoppableChild(const std::function<void()>& work, const std::function<bool()>&) {
  work();
}

}  // namespace kestrum
