// A held button typing its key again and again, as a held key of a keyboard does.
#pragma once

#include <chrono>

namespace kestrum {

class KeyRepeat {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  // A desktop keyboard's usual figures: half a second before the first repeat, then 30 a second.
  static constexpr auto delay = std::chrono::milliseconds(500);
  static constexpr auto interval = std::chrono::microseconds(33333);

  // The button went down at `now`: it types its key once, now.
  void press(TimePoint now) {
    held_ = true;
    next_ = now + delay;
  }
  void release() { held_ = false; }
  bool held() const { return held_; }
  // Whether a repeat fell due up to `now` since the last call. A long stall gives one repeat,
  // not a burst: the repeats a keyboard makes while nobody reads are lost in its full queue.
  bool due(TimePoint now) {
    if (!held_ || now < next_) return false;
    const auto behind = (now - next_) / interval;
    next_ += (behind + 1) * interval;
    return true;
  }

 private:
  bool held_ = false;
  TimePoint next_{};
};

}  // namespace kestrum
