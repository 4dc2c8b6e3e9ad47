// The monotonic clock the window paces frames by, a sleep to a deadline, and CPU time used.
#pragma once

#include <chrono>

namespace kestrum {

using Clock = std::chrono::steady_clock;

// Sleeps until `until` on the monotonic clock, an absolute deadline so that a late wake-up does
// not add up. Returns false when a signal cut it short.
bool sleepUntil(Clock::time_point until);

// CPU time used by this process so far, user and system, in seconds.
double processCpuSeconds();

}  // namespace kestrum
