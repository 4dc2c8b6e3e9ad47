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

}  // namespace kestrum
