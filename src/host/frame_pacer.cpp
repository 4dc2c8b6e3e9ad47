// The frame schedule: deadlines from the frame number, and the restart when far behind.
#include "host/frame_pacer.h"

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

std::uint64_t FramePacer::framesDueBy(Clock::time_point now) const {
  if (now < deadline()) return 0;
  const auto elapsed = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(now - origin_).count());
  // The first frame whose deadline lies after `now`, give or take the rounding of deadlineOf.
  std::uint64_t next = elapsed * static_cast<std::uint64_t>(framesPerSecond_) / 1'000'000'000ULL;
  while (deadlineOf(next) <= now) ++next;
  while (next > frame_ + 1 && deadlineOf(next - 1) > now) --next;
  return next - frame_;
}

std::uint64_t FramePacer::framesPassed(Clock::time_point now) {
  const std::uint64_t passed = framesDueBy(now);
  frame_ += passed;
  return passed;
}

}  // namespace kestrum
