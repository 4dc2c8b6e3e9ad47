// --stats: when frames were shown, how long typed keys took to show, and the CPU time used.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/platform.h"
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

// Durations counted in bins, so that a run of any length keeps the same few kilobytes: 10 µs
// bins up to 100 ms, 10 ms bins up to a minute, and the longest kept exactly. A percentile is
// the lower edge of its bin.
class DurationHistogram {
 public:
  void add(Clock::duration duration);
  std::size_t count() const { return count_; }
  // The nearest-rank percentile, in milliseconds; 0 when empty.
  double percentile(double percent) const;
  double maxMilliseconds() const;

 private:
  static constexpr std::size_t fineBins = 10000;   // 10 µs each
  static constexpr std::size_t coarseBins = 5990;  // 10 ms each, from 100 ms on
  std::vector<std::uint32_t> bins_ = std::vector<std::uint32_t>(fineBins + coarseBins);
  std::size_t count_ = 0;
  Clock::duration max_{};
};

class FrameStats {
 public:
  void frameShown(Clock::time_point when, bool drawn) {
    if (frames_ == 0) first_ = when;
    if (asleep_) {
      sleptFor_ += when - last_;
    } else if (frames_ > 0) {
      intervals_.add(when - last_);
    }
    asleep_ = false;
    last_ = when;
    ++frames_;
    if (drawn) ++drawn_;
  }
  // The window slept with nothing to show after the last frame: the time until the next one
  // is no frame interval, nor part of the span the rate is taken over.
  void slept() { asleep_ = frames_ > 0; }
  void keyShown(Clock::duration latency) { keyLatencies_.add(latency); }
  FrameSummary summary() const;

 private:
  std::size_t frames_ = 0;
  Clock::time_point first_{};
  Clock::time_point last_{};
  bool asleep_ = false;
  Clock::duration sleptFor_{};
  DurationHistogram intervals_;
  std::size_t drawn_ = 0;
  DurationHistogram keyLatencies_;
};

// Follows typed keys through the keyboard queue: when each arrived, which poll took it, and the
// present after that poll. Keys that a script put in the queue have no arrival and are skipped.
class KeyLatency {
 public:
  void typed(Clock::time_point arrival) { waiting_.push_back(arrival); }
  void scripted() { waiting_.push_back(std::nullopt); }
  // The queue holds `size` keys: those it no longer holds were dropped or cleared, oldest first.
  void queueHolds(std::size_t size) {
    if (waiting_.size() > size) {
      waiting_.erase(waiting_.begin(),
                     waiting_.begin() + static_cast<std::ptrdiff_t>(waiting_.size() - size));
    }
  }
  // A poll took the oldest key in the queue.
  void taken() {
    if (waiting_.empty()) return;
    const std::optional<Clock::time_point> arrival = waiting_.front();
    waiting_.erase(waiting_.begin());
    // Emptied at each present; without --stats nobody does, and a bound keeps it small.
    if (arrival.has_value() && taken_.size() < mostTakenBetweenPresents) {
      taken_.push_back(arrival.value());
    }
  }
  // A present at `now`: every key taken before it is shown.
  void presented(Clock::time_point now, FrameStats& stats) {
    for (const auto arrival : taken_) stats.keyShown(now - arrival);
    taken_.clear();
  }

 private:
  static constexpr std::size_t mostTakenBetweenPresents = 256;
  // As many as the keyboard queue holds: taken from the front.
  std::vector<std::optional<Clock::time_point>> waiting_;
  std::vector<Clock::time_point> taken_;
};

// The loop's figures as --stats keeps them.
class StatsFigures final : public FrameFigures {
 public:
  void queueHolds(std::size_t size) override { keys_.queueHolds(size); }
  void keyScripted() override { keys_.scripted(); }
  void keyTyped(Clock::time_point arrival) override { keys_.typed(arrival); }
  void keyTaken() override { keys_.taken(); }
  void frameShown(Clock::time_point now, bool drawn) override {
    frames_.frameShown(now, drawn);
    keys_.presented(now, frames_);
  }
  void slept() override { frames_.slept(); }
  FrameSummary summary() const { return frames_.summary(); }

 private:
  FrameStats frames_;
  KeyLatency keys_;
};

// The line that --stats prints; `drawnBy` says who drew the picture.
std::string statsLine(const FrameSummary& summary, double cpuSeconds, const std::string& drawnBy);

}  // namespace kestrum
