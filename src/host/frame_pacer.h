// Frame deadlines on the monotonic clock.
#pragma once

#include <cstdint>

#include "os/clock.h"

namespace kestrum {

// Deadline n lies n/fps seconds after the start, computed from n each time rather than by
// adding up periods, so that rounding never accumulates into drift.
class FramePacer {
 public:
  // A frame that has fallen this many periods behind no longer tries to catch up.
  static constexpr int catchUpFrames = 3;

  explicit FramePacer(int framesPerSecond, Clock::time_point start = Clock::now());

  Clock::time_point deadline() const { return deadlineOf(frame_); }
  Clock::duration period() const;
  // The frame due at deadline() is done at `now`. Far behind (the process was stopped, the
  // window dragged), the schedule starts again from `now` instead of rushing through frames.
  void frameDone(Clock::time_point now);
  // How many deadlines from deadline() on have come by `now`.
  std::uint64_t framesDueBy(Clock::time_point now) const;
  // The frames due from deadline() up to `now` pass without being shown (nothing changed):
  // the schedule goes on at the first deadline after `now`, in step with the one before.
  // Returns how many passed.
  std::uint64_t framesPassed(Clock::time_point now);

 private:
  Clock::time_point deadlineOf(std::uint64_t frame) const;

  int framesPerSecond_;
  Clock::time_point origin_;
  std::uint64_t frame_ = 1;
};

}  // namespace kestrum
