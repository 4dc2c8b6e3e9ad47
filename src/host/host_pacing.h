// The time a host that shows the game gives its frames, its counted pauses and its palette load.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>

#include "host/frame_pacer.h"
#include "os/clock.h"

namespace kestrum {

// How many refreshes of a display of `refreshHz` a game frame stays on it: the whole number
// that brings the game's rate nearest 70 frames a second (the faster on a tie).
int refreshesPerFrame(double refreshHz);

class HostPacing {
 public:
  // The longest sleep between two looks at the host's events and the stop signals.
  static constexpr Clock::duration longestSleep = std::chrono::milliseconds(20);

  explicit HostPacing(int framesPerSecond, Clock::time_point start = Clock::now())
      : framesPerSecond_(framesPerSecond), pacer_(framesPerSecond, start) {}

  // In step with a display whose presents return at its refresh, `refreshHz` a second: a frame
  // every refreshesPerFrame() refreshes, due half a refresh before the one it is to be shown
  // at, so that a late wake still catches it. None: the fixed rate. Each frame may change it,
  // as a window moves to another display.
  void followDisplay(std::optional<double> refreshHz);

  // Whether the next frame is due: at its deadline, and at once after startAgain().
  bool frameDue(Clock::time_point now) const { return !started_ || now >= frameDeadline(); }
  Clock::time_point frameDeadline() const;
  // A frame went out at `now`. The first one after startAgain() starts the schedule there.
  void frameShown(Clock::time_point now);
  // The next frame goes out at once, and the schedule starts from it without catching up the
  // time before: after the title, or time the game stood still.
  void startAgain() { started_ = false; }
  // The game waited with nothing to show: the frames due up to `now` passed unseen, and the
  // schedule goes on in step. How many frames (and so polls) that was.
  std::uint64_t framesPassed(Clock::time_point now);
  // How many would pass by `now`, the schedule left as it is.
  std::uint64_t framesDueBy(Clock::time_point now) const;

  // When a counted pause of `steps` that begins at `now` is over.
  static Clock::time_point pauseEnd(Clock::time_point now, std::uint32_t steps);
  // When the palette entry set at `now` has been shown: the entries of one load follow each
  // other; entries set far apart begin a new load.
  Clock::time_point paletteEntryShown(Clock::time_point now);
  // Time the game stood still: a palette load under way goes on where it was.
  void timeAway(Clock::duration away) { paletteDue_ += away; }

  // When a wait for `until` that looks at the host at `now` looks again.
  static Clock::time_point nextLook(Clock::time_point now, Clock::time_point until) {
    return std::min(until, now + longestSleep);
  }

 private:
  // A display frame: its length, and the last one shown.
  struct DisplayFrames {
    Clock::duration frame;
    Clock::duration refresh;
    Clock::time_point shown;
  };

  int framesPerSecond_;
  FramePacer pacer_;
  std::optional<DisplayFrames> display_;
  bool started_ = false;
  Clock::time_point paletteDue_{};
};

}  // namespace kestrum
