// Waiting on a descriptor with ppoll, whose timeout has nanoseconds.
#include "os/event_wait.h"

#include <poll.h>
#include <time.h>

namespace kestrum {

// Waits on the descriptor with the deadline turned into a relative timeout, or leaves it to
// sleepUntil() without one. A signal also ends the wait early, so returning proves neither data
// nor a passed deadline.
void waitForEvents(int descriptor, Clock::time_point until) {
  if (descriptor < 0) {
    sleepUntil(until);
    return;
  }
  const auto left = until - Clock::now();
  // ppoll rejects a negative timeout.
  if (left <= Clock::duration::zero()) return;
  const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
  const timespec timeout{static_cast<time_t>(nanoseconds / 1'000'000'000),
                         static_cast<long>(nanoseconds % 1'000'000'000)};
  pollfd connection{descriptor, POLLIN, 0};
  ::ppoll(&connection, 1, &timeout, nullptr);
}

}  // namespace kestrum
