// Frames from the first one shown, pauses by their steps, the palette load entry by entry.
#include "host/host_pacing.h"

#include <cmath>

#include "app/pacing.h"

namespace kestrum {

int refreshesPerFrame(double refreshHz) {
  const double wanted = defaultFramesPerSecond;
  int best = 1;
  for (int n = 2; refreshHz / n >= wanted / 4; ++n) {
    if (std::abs(refreshHz / n - wanted) < std::abs(refreshHz / best - wanted)) best = n;
  }
  return best;
}

void HostPacing::followDisplay(std::optional<double> refreshHz) {
  if (!refreshHz || *refreshHz <= 0) {
    if (display_) startAgain();  // back on the fixed schedule, from the next frame
    display_.reset();
    return;
  }
  const auto refresh =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / *refreshHz));
  const auto frame = refresh * refreshesPerFrame(*refreshHz);
  if (display_ && display_->frame == frame) return;
  const auto shown = display_ ? display_->shown : Clock::time_point{};
  display_ = DisplayFrames{frame, refresh, shown};
}

Clock::time_point HostPacing::frameDeadline() const {
  if (!display_) return pacer_.deadline();
  return display_->shown + display_->frame - display_->refresh / 2;
}

std::uint64_t HostPacing::framesDueBy(Clock::time_point now) const {
  if (!started_) return 0;
  if (!display_) return pacer_.framesDueBy(now);
  const auto first = frameDeadline();
  if (now < first) return 0;
  return static_cast<std::uint64_t>((now - first) / display_->frame) + 1;
}

std::uint64_t HostPacing::framesPassed(Clock::time_point now) {
  if (!started_) return 0;
  if (!display_) return pacer_.framesPassed(now);
  const std::uint64_t passed = framesDueBy(now);
  display_->shown += display_->frame * static_cast<Clock::duration::rep>(passed);
  return passed;
}

void HostPacing::frameShown(Clock::time_point now) {
  if (display_) {
    // The present returned at the refresh that shows it: the next frame is counted from there,
    // so that the schedule never drifts from the display's.
    display_->shown = now;
    started_ = true;
    return;
  }
  if (started_) {
    pacer_.frameDone(now);
  } else {
    pacer_ = FramePacer(framesPerSecond_, now);  // the next frame is due one period later
    started_ = true;
  }
}

Clock::time_point HostPacing::pauseEnd(Clock::time_point now, std::uint32_t steps) {
  return now + steps * pauseStep;
}

Clock::time_point HostPacing::paletteEntryShown(Clock::time_point now) {
  if (now - paletteDue_ > paletteLoadGap) paletteDue_ = now;
  paletteDue_ += paletteEntryTime;
  return paletteDue_;
}

}  // namespace kestrum
