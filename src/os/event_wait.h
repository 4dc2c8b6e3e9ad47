// Waiting for a connection's events with a deadline: a window sleeps until its display has
// something for it or its next frame is due, whichever comes first.
#pragma once

#include "os/clock.h"

namespace kestrum {

// Sleeps until `until`, or until `descriptor` (a connection's socket, on systems that have
// them) has something to read. A descriptor below 0, or a system without them, only sleeps.
// Returns at once when `until` has passed.
void waitForEvents(int descriptor, Clock::time_point until);
// The same on either of two descriptors (the second may be below 0); Clock::time_point::max()
// waits with no timeout at all.
void waitForEvents(int descriptor, int other, Clock::time_point until);

}  // namespace kestrum
