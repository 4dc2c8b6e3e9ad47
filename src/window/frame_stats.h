// --stats: when frames were shown, summed up at the end with the CPU time used.
#pragma once

#include <chrono>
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
};

class FrameStats {
 public:
  void frameShown(Clock::time_point when, bool drawn) {
    times_.push_back(when);
    if (drawn) ++drawn_;
  }
  FrameSummary summary() const;

 private:
  std::vector<Clock::time_point> times_;
  std::size_t drawn_ = 0;
};

// The line that --stats prints.
std::string statsLine(const FrameSummary& summary, double cpuSeconds);

}  // namespace kestrum
