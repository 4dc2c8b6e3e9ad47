// Frame-interval figures: a sorted copy of the intervals gives the median and percentiles.
#include "window/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrum {
namespace {

// Reduces the recorded present times and key latencies to one set of figures, then formats them as
// a line of text. Both kinds of sample are turned into milliseconds, sorted, and read by the same
// percentile lookup. The key figures come first, so a run with too few frames for an interval
// still reports them.
double milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

// The nearest-rank percentile of sorted values.
double percentile(const std::vector<double>& sorted, double percent) {
  const auto count = static_cast<double>(sorted.size());
  const auto rank = static_cast<std::size_t>(std::ceil(percent / 100.0 * count));
  // Ranks count from 1: of 4 values, 50 percent gives rank 2, index 1, the lower of the middle
  // two. The list must not be empty, or the clamp's upper bound would fall below its lower one.
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

}  // namespace

FrameSummary FrameStats::summary() const {
  FrameSummary summary;
  summary.frames = times_.size();
  summary.drawn = drawn_;
  if (!keyLatencies_.empty()) {
    std::vector<double> latencies;
    latencies.reserve(keyLatencies_.size());
    for (const auto latency : keyLatencies_) latencies.push_back(milliseconds(latency));
    std::sort(latencies.begin(), latencies.end());
    summary.keys = latencies.size();
    summary.keyMedian = percentile(latencies, 50);
    summary.keyPercentile90 = percentile(latencies, 90);
    summary.keyMax = latencies.back();
  }
  // An interval takes two presents; with fewer, the span, rate and interval figures stay zero.
  if (times_.size() < 2) return summary;
  std::vector<double> intervals;
  intervals.reserve(times_.size() - 1);
  for (std::size_t i = 1; i < times_.size(); ++i) {
    intervals.push_back(milliseconds(times_[i] - times_[i - 1]));
  }
  std::sort(intervals.begin(), intervals.end());
  summary.seconds = milliseconds(times_.back() - times_.front()) / 1000.0;
  // Intervals are counted, not frames: 61 presents over one second make 60 frames/s. Presents at
  // one and the same time leave the rate at zero instead of dividing by it.
  if (summary.seconds > 0)
    summary.meanRate = static_cast<double>(intervals.size()) / summary.seconds;
  summary.medianInterval = percentile(intervals, 50);
  summary.percentile99 = percentile(intervals, 99);
  summary.maxInterval = intervals.back();
  return summary;
}

std::string statsLine(const FrameSummary& summary, double cpuSeconds, const std::string& drawnBy) {
  char line[512];
  // Text beyond 511 characters is cut off, the final newline with it.
  std::snprintf(line, sizeof line,
                "kestrum: %zu frames presented in %.2f s (%zu drawn, the others unchanged), "
                "mean %.2f frames/s; frame interval median %.2f ms, 99th percentile %.2f ms, "
                "max %.2f ms; CPU time %.2f s; key to present: %zu keys, median %.2f ms, "
                "90th percentile %.2f ms, max %.2f ms; drawn by the %s\n",
                summary.frames, summary.seconds, summary.drawn, summary.meanRate,
                summary.medianInterval, summary.percentile99, summary.maxInterval, cpuSeconds,
                summary.keys, summary.keyMedian, summary.keyPercentile90, summary.keyMax,
                drawnBy.c_str());
  return line;
}

}  // namespace kestrum
