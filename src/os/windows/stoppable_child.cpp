// On Windows the message box belongs to this process and ends with it: the work runs here.
#include "os/stoppable_child.h"

namespace kestrum {

void runAsStoppableChild(const std::function<void()>& work) {
  work();
}

}  // namespace kestrum
