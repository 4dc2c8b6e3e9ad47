// --stats: when frames were shown, how long typed keys took to show, and the CPU time used.
#pragma once

#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "os/clock.h"

namespace kestrum {

// A frame is shown at each deadline; it is drawn again only when the screen has changed.
struct FrameSummary {
  std::size_t frames = 0;
  std::size_t drawn = 0;
  double seconds = 0;         // from the first frame presented to the last
  double meanRate = 0;        // frames a second over that span
  double medianInterval = 0;  // milliseconds
  double percentile99 = 0;    // milliseconds
  double maxInterval = 0;     // milliseconds
  // From a typed key's arrival to the present that follows the poll that took it.
  std::size_t keys = 0;
  double keyMedian = 0;        // milliseconds
  double keyPercentile90 = 0;  // milliseconds
  double keyMax = 0;           // milliseconds
};

class FrameStats {
 public:
  void frameShown(Clock::time_point when, bool drawn) {
    times_.push_back(when);
    if (drawn) ++drawn_;
  }
  void keyShown(Clock::duration latency) { keyLatencies_.push_back(latency); }
  FrameSummary summary() const;

 private:
  std::vector<Clock::time_point> times_;
  std::size_t drawn_ = 0;
  std::vector<Clock::duration> keyLatencies_;
};

// Follows typed keys through the keyboard queue: when each arrived, which poll took it, and the
// present after that poll. Keys that a script put in the queue have no arrival and are skipped.
class KeyLatency {
 public:
  void typed(Clock::time_point arrival) { waiting_.push_back(arrival); }
  void scripted() { waiting_.push_back(std::nullopt); }
  // The queue holds `size` keys: those it no longer holds were dropped or cleared, oldest first.
  void queueHolds(std::size_t size) {
    while (waiting_.size() > size) waiting_.pop_front();
  }
  // A poll took the oldest key in the queue.
  void taken() {
    if (waiting_.empty()) return;
    const std::optional<Clock::time_point> arrival = waiting_.front();
    waiting_.pop_front();
    if (arrival.has_value()) taken_.push_back(arrival.value());
  }
  // A present at `now`: every key taken before it is shown.
  void presented(Clock::time_point now, FrameStats& stats) {
    for (const auto arrival : taken_) stats.keyShown(now - arrival);
    taken_.clear();
  }

 private:
  std::deque<std::optional<Clock::time_point>> waiting_;
  std::vector<Clock::time_point> taken_;
};

// The line that --stats prints; `drawnBy` says who drew the picture.
std::string statsLine(const FrameSummary& summary, double cpuSeconds, const std::string& drawnBy);

}  // namespace kestrum
