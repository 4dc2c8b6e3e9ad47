// Waiting on a descriptor with ppoll, whose timeout has nanoseconds.
#include "os/event_wait.h"

#include <poll.h>
#include <time.h>

namespace kestrum {

void waitForEvents(int descriptor, Clock::time_point until) {
  waitForEvents(descriptor, -1, until);
}

void waitForEvents(int descriptor, int other, Clock::time_point until) {
  if (descriptor < 0 && other < 0) {
    sleepUntil(until);
    return;
  }
  timespec timeout{};
  const timespec* limit = nullptr;
  if (until != Clock::time_point::max()) {
    const auto left = until - Clock::now();
    if (left <= Clock::duration::zero()) return;
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    timeout = {static_cast<time_t>(nanoseconds / 1'000'000'000),
               static_cast<long>(nanoseconds % 1'000'000'000)};
    limit = &timeout;
  }
  // A descriptor below 0 is passed over by poll.
  pollfd watched[2] = {{descriptor, POLLIN, 0}, {other, POLLIN, 0}};
  ::ppoll(watched, 2, limit, nullptr);
}

}  // namespace kestrum
