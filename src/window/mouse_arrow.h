// The mouse arrow over the picture: hidden after a second without movement, and in fullscreen.
#pragma once

#include <SDL.h>

#include "os/clock.h"

namespace kestrum {

class MouseArrow {
 public:
  static constexpr auto showFor = std::chrono::seconds(1);

  explicit MouseArrow(Clock::time_point now) : lastMoved_(now) {}
  void moved(Clock::time_point now) { lastMoved_ = now; }
  // Shows or hides the arrow as it should be at `now`.
  void update(Clock::time_point now, bool fullscreen);
  // When the arrow shown now is next due to be hidden; Clock::time_point::max() when never.
  Clock::time_point nextChange(Clock::time_point now) const {
    return now - lastMoved_ < showFor ? lastMoved_ + showFor : Clock::time_point::max();
  }

 private:
  Clock::time_point lastMoved_;
  int shown_ = -1;  // what SDL was last told: -1 nothing yet
};

}  // namespace kestrum
