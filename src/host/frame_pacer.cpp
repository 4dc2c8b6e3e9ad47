// The frame schedule and the absolute sleep behind it.
#include "host/frame_pacer.h"

#include <time.h>

#include <cerrno>

namespace kestrum {

FramePacer::FramePacer(int framesPerSecond, Clock::time_point start)
    : framesPerSecond_(framesPerSecond), origin_(start) {}

Clock::duration FramePacer::period() const {
  return std::chrono::nanoseconds(1'000'000'000 / framesPerSecond_);
}

Clock::time_point FramePacer::deadlineOf(std::uint64_t frame) const {
  const auto nanoseconds = frame * 1'000'000'000ULL / static_cast<std::uint64_t>(framesPerSecond_);
  return origin_ + std::chrono::nanoseconds(nanoseconds);
}

void FramePacer::frameDone(Clock::time_point now) {
  ++frame_;
  if (now - deadlineOf(frame_) > catchUpFrames * period()) {
    origin_ = now;
    frame_ = 1;
  }
}

bool sleepUntil(Clock::time_point until) {
  // steady_clock is CLOCK_MONOTONIC; an absolute deadline keeps a late wake-up from adding up.
  const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(until.time_since_epoch());
  timespec at{};
  at.tv_sec = static_cast<time_t>(since.count() / 1'000'000'000);
  at.tv_nsec = static_cast<long>(since.count() % 1'000'000'000);
  return ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != EINTR;
}

}  // namespace kestrum
