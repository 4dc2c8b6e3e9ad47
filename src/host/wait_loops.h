// The loops a host waits in, with what it does at each look left to the host: the frames shown
// at their deadlines in between, and sleeps no longer than HostPacing::longestSleep.
#pragma once

#include "host/host_pacing.h"

namespace kestrum {

// Looks at the host (`look`: its events, its stop signals) until `until`, sleeping in between
// with `sleep(wakeAt)`, which may return early when something happens.
template <typename Look, typename Sleep>
void idleUntil(Clock::time_point until, Look look, Sleep sleep) {
  for (;;) {
    look();
    const auto now = Clock::now();
    if (now >= until) return;
    sleep(HostPacing::nextLook(now, until));
  }
}

// Shows a frame (`present`) at each deadline up to `until`, idling in between with
// `idle(until)`, and returns at `until`.
template <typename Present, typename Idle>
void runFramesUntil(HostPacing& pacing, Clock::time_point until, Present present, Idle idle) {
  for (;;) {
    if (pacing.frameDue(Clock::now())) present();
    const auto next = std::min(pacing.frameDeadline(), until);
    idle(next);
    if (next == until) return;
  }
}

// Shows the frames while it waits for `answered()`, sleeping with `sleep(wakeAt)` in between:
// the title's and the question's wait for a key.
template <typename Present, typename Answered, typename Sleep>
void waitForAnswer(HostPacing& pacing, Present present, Answered answered, Sleep sleep) {
  for (;;) {
    if (pacing.frameDue(Clock::now())) present();
    if (answered()) return;
    sleep(HostPacing::nextLook(Clock::now(), pacing.frameDeadline()));
  }
}

}  // namespace kestrum
