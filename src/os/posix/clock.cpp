// Sleeping and CPU time with clock_nanosleep and clock_gettime.
#include "os/clock.h"

#include <time.h>

#include <cerrno>

namespace kestrum {

// Sleeps to an absolute point on the monotonic clock and reads the process's CPU time. The sleep
// gives false when a signal cut it short.
bool sleepUntil(Clock::time_point until) {
  // steady_clock is CLOCK_MONOTONIC.
  const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(until.time_since_epoch());
  timespec at{};
  at.tv_sec = static_cast<time_t>(since.count() / 1'000'000'000);
  at.tv_nsec = static_cast<long>(since.count() % 1'000'000'000);
  // The error is the result itself, not errno; the absolute deadline lets an interrupted caller
  // repeat the call unchanged.
  return ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != EINTR;
}

double processCpuSeconds() {
  timespec used{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

}  // namespace kestrum
