// The loops a host waits in, with what it does at each look left to the host: the frames shown
// at their deadlines in between, and sleeps no longer than HostPacing::longestSleep.
#pragma once

#include "host/host_pacing.h"

namespace kestrum {

// Looks at the host (`look`: its events, its stop signals) until `until`, sleeping in between
// with `sleep(wakeAt)`, which may return early when something happens. The time is read with
// `now()`.
template <typename Look, typename Sleep, typename Now = Clock::time_point (*)()>
void idleUntil(Clock::time_point until, Look look, Sleep sleep, Now now = &Clock::now) {
  for (;;) {
    look();
    const auto at = now();
    if (at >= until) return;
    sleep(HostPacing::nextLook(at, until));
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
