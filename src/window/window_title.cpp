// The window's title text.
#include "window/window_title.h"

namespace kestrum {

std::string WindowTitle::text(Clock::time_point now) const {
  std::string title = windowName;
  if (paused_ && recording_) {
    title += " (paused, recording)";
  } else if (paused_) {
    title += " (paused)";
  } else if (recording_) {
    title += " (recording)";
  }
  // An expired notice stays stored and is merely left out, from the very moment noticeEnd_ is
  // reached.
  if (!notice_.empty() && now < noticeEnd_) title += ": " + notice_;
  return title;
}

// The new title counts as shown once returned, so the caller must apply it: the next call won't
// repeat it.
std::optional<std::string> WindowTitle::change(Clock::time_point now) {
  std::string title = text(now);
  if (title == shown_) return std::nullopt;
  shown_ = title;
  return title;
}

}  // namespace kestrum
