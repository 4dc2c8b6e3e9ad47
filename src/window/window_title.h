// The window's title: the game's name, "paused" while the game waits for the focus, "recording"
// while F9's clip runs, and for a few seconds a short notice such as the name of the screenshot
// just saved.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include "os/clock.h"

namespace kestrum {

// The title the window is found by (and opens with).
inline constexpr const char* windowName = "Kestrum";

class WindowTitle {
 public:
  // How long a notice stays: long enough to read a file's name, gone before it is stale.
  static constexpr auto noticeTime = std::chrono::seconds(4);

  void setPaused(bool paused) { paused_ = paused; }
  void setRecording(bool recording) { recording_ = recording; }
  void notice(std::string text, Clock::time_point now) {
    notice_ = std::move(text);
    noticeEnd_ = now + noticeTime;
  }
  // The title as it should read at `now`.
  std::string text(Clock::time_point now) const;
  // The title to give the window when it differs from the one it was last given; the host
  // looks at each of its wakes.
  std::optional<std::string> change(Clock::time_point now);
  // When the title next changes by itself (a notice goes); Clock::time_point::max() when never.
  Clock::time_point nextChange(Clock::time_point now) const {
    return !notice_.empty() && now < noticeEnd_ ? noticeEnd_ : Clock::time_point::max();
  }

 private:
  bool paused_ = false;
  bool recording_ = false;
  std::string notice_;
  Clock::time_point noticeEnd_{};
  std::string shown_ = windowName;
};

}  // namespace kestrum
