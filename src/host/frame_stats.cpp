// Frame-interval figures from histograms of the intervals and of the key latencies.
#include "host/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrum {
namespace {

double milliseconds(Clock::duration duration) {
  return std::chrono::duration<double, std::milli>(duration).count();
}

}  // namespace

// Durations are cut to whole microseconds, and zero or negative ones land in bin 0. 14,285 µs goes
// to fine bin 1428; 250 ms goes to bin 10000 + 15, as the coarse bins start at 100 ms.
void DurationHistogram::add(Clock::duration duration) {
  const auto micro = std::chrono::duration_cast<std::chrono::microseconds>(duration).count();
  std::size_t at = 0;
  if (micro >= 100'000) {
    at = fineBins + static_cast<std::size_t>((micro - 100'000) / 10'000);
  } else if (micro > 0) {
    at = static_cast<std::size_t>(micro / 10);
  }
  // Anything past the last bin is counted in it, so the index stays in range however long the
  // duration.
  ++bins_[std::min(at, bins_.size() - 1)];
  ++count_;
  max_ = std::max(max_, duration);
}

double DurationHistogram::percentile(double percent) const {
  if (count_ == 0) return 0;
  // Rounding up gives the nearest rank: the 99th percentile of 250 durations is 247.5, so the
  // 248th shortest.
  const auto wanted =
      static_cast<std::size_t>(std::ceil(percent / 100.0 * static_cast<double>(count_)));
  // The rank stays within 1 and the count, so a percent of 0 picks the shortest duration's bin.
  const std::size_t rank = std::clamp<std::size_t>(wanted, 1, count_);
  std::size_t seen = 0;
  for (std::size_t bin = 0; bin < bins_.size(); ++bin) {
    seen += bins_[bin];
    if (seen >= rank) {
      // Turns the bin back into milliseconds: bin 1428 gives 14.28, bin 10015 gives 250.
      const double edge = bin < fineBins ? static_cast<double>(bin) / 100.0
                                         : 100.0 + static_cast<double>(bin - fineBins) * 10.0;
      return std::min(edge, maxMilliseconds());  // the last bin holds all that is longer
    }
  }
  return maxMilliseconds();
}

double DurationHistogram::maxMilliseconds() const {
  return milliseconds(max_);
}

FrameSummary FrameStats::summary() const {
  FrameSummary summary;
  summary.frames = frames_;
  summary.drawn = drawn_;
  // Filled in before the early return below, so key figures appear even when fewer than two frames
  // were shown.
  if (keyLatencies_.count() > 0) {
    summary.keys = keyLatencies_.count();
    summary.keyMedian = keyLatencies_.percentile(50);
    summary.keyPercentile90 = keyLatencies_.percentile(90);
    summary.keyMax = keyLatencies_.maxMilliseconds();
  }
  if (frames_ < 2) return summary;
  // Slept time is taken out here just as slept gaps are kept out of the intervals, so the rate
  // divides matching figures: 70 intervals over 1 s give 70, though 71 frames were shown.
  summary.seconds = milliseconds(last_ - first_ - sleptFor_) / 1000.0;
  // If every gap was slept through, the span is zero and the rate stays 0.
  if (summary.seconds > 0) {
    summary.meanRate = static_cast<double>(intervals_.count()) / summary.seconds;
  }
  summary.medianInterval = intervals_.percentile(50);
  summary.percentile99 = intervals_.percentile(99);
  summary.maxInterval = intervals_.maxMilliseconds();
  return summary;
}

std::string statsLine(const FrameSummary& summary, double cpuSeconds, const std::string& drawnBy) {
  char line[512];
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
