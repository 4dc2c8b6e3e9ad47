// Frames from the first one shown, pauses by their steps, the palette load entry by entry.
#include "host/host_pacing.h"

#include "app/pacing.h"

namespace kestrum {

void HostPacing::frameShown(Clock::time_point now) {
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
