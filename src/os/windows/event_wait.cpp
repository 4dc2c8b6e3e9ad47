// Windows: the window's messages come through SDL's own queue, with no descriptor to wait on.
#include "os/event_wait.h"

namespace kestrum {

void waitForEvents(int, Clock::time_point until) {
  sleepUntil(until);
}

void waitForEvents(int, int, Clock::time_point until) {
  sleepUntil(until);
}

}  // namespace kestrum
