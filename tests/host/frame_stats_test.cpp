// The --stats figures from the moments frames were shown.
#include "host/frame_stats.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kestrum {
namespace {

using std::chrono::microseconds;

const Clock::time_point start{std::chrono::seconds(50)};

TEST(FrameStats, MedianPercentileMaximumAndMeanOfTheIntervals) {
  FrameStats stats;
  auto at = start;
  stats.frameShown(at, true);
  // 100 intervals: 98 of 14 ms, one of 20 ms and one of 30 ms, in no particular order.
  for (int i = 0; i < 100; ++i) {
    at += microseconds(i == 10 ? 30'000 : i == 60 ? 20'000 : 14'000);
    stats.frameShown(at, i % 4 == 0);
  }
  const FrameSummary summary = stats.summary();
  EXPECT_EQ(summary.frames, 101u);
  EXPECT_EQ(summary.drawn, 26u);
  EXPECT_DOUBLE_EQ(summary.seconds, (98 * 14 + 50) / 1000.0);
  EXPECT_DOUBLE_EQ(summary.meanRate, 100 / summary.seconds);
  EXPECT_DOUBLE_EQ(summary.medianInterval, 14.0);
  EXPECT_DOUBLE_EQ(summary.percentile99, 20.0);
  EXPECT_DOUBLE_EQ(summary.maxInterval, 30.0);
}

TEST(FrameStats, TheTimeAsleepWithNothingToShowIsNoInterval) {
  FrameStats stats;
  auto at = start;
  stats.slept();  // before any frame: nothing to leave out
  stats.frameShown(at, true);
  stats.frameShown(at += microseconds(14'000), true);
  stats.slept();  // the question waited 5 s for its key
  stats.frameShown(at += std::chrono::seconds(5), false);
  stats.frameShown(at += microseconds(15'000), true);
  const FrameSummary summary = stats.summary();
  EXPECT_EQ(summary.frames, 4u);
  EXPECT_DOUBLE_EQ(summary.maxInterval, 15.0);
  EXPECT_DOUBLE_EQ(summary.seconds, 0.029);
  EXPECT_DOUBLE_EQ(summary.meanRate, 2 / 0.029);
}

TEST(FrameStats, NoIntervalsNoRates) {
  FrameStats none;
  EXPECT_EQ(none.summary().frames, 0u);
  EXPECT_EQ(none.summary().meanRate, 0.0);
  FrameStats one;
  one.frameShown(start, true);
  EXPECT_EQ(one.summary().frames, 1u);
  EXPECT_EQ(one.summary().maxInterval, 0.0);
}

TEST(FrameStats, TheLineGivesEveryFigure) {
  FrameSummary summary;
  summary.frames = 351;
  summary.drawn = 60;
  summary.seconds = 5.0;
  summary.meanRate = 70.0;
  summary.medianInterval = 14.29;
  summary.percentile99 = 15.5;
  summary.maxInterval = 21.25;
  summary.keys = 12;
  summary.keyMedian = 7.5;
  summary.keyPercentile90 = 13.25;
  summary.keyMax = 16.0;
  EXPECT_EQ(statsLine(summary, 0.25, "processor"),
            "kestrum: 351 frames presented in 5.00 s (60 drawn, the others unchanged), mean "
            "70.00 frames/s; frame interval median 14.29 ms, 99th percentile 15.50 ms, max "
            "21.25 ms; CPU time 0.25 s; key to present: 12 keys, median 7.50 ms, 90th "
            "percentile 13.25 ms, max 16.00 ms; drawn by the processor\n");
}

// Keys go through the queue in order: each typed one is timed from its arrival to the first
// present after the poll that took it; scripted ones, and ones the queue lost, are not timed.
TEST(KeyLatency, FromArrivalToThePresentAfterItsPoll) {
  FrameStats stats;
  KeyLatency keys;
  const auto ms = [](int n) { return start + std::chrono::milliseconds(n); };
  keys.typed(ms(0));
  keys.scripted();
  keys.typed(ms(5));
  keys.taken();  // the first typed key
  keys.presented(ms(14), stats);
  keys.taken();  // the scripted key: not timed
  keys.presented(ms(28), stats);
  keys.presented(ms(42), stats);  // nothing taken since the last present
  keys.typed(ms(50));
  keys.queueHolds(1);  // the queue was cleared of the older key, not of the new one
  keys.taken();
  keys.taken();  // a poll of an empty queue
  keys.presented(ms(60), stats);
  const FrameSummary summary = stats.summary();
  EXPECT_EQ(summary.keys, 2u);
  EXPECT_DOUBLE_EQ(summary.keyMedian, 10.0);
  EXPECT_DOUBLE_EQ(summary.keyPercentile90, 14.0);
  EXPECT_DOUBLE_EQ(summary.keyMax, 14.0);
}

// Figures of long and short intervals alike: exact to 10 µs up to 100 ms, to 10 ms beyond, and
// the longest exact.
TEST(FrameStats, FiguresOfLongIntervalsKeepTheirSize) {
  FrameStats stats;
  auto at = start;
  stats.frameShown(at, true);
  for (const int micro : {14'285, 14'285, 14'285, 250'123, 3'000'007}) {
    at += microseconds(micro);
    stats.frameShown(at, true);
  }
  const FrameSummary summary = stats.summary();
  EXPECT_DOUBLE_EQ(summary.medianInterval, 14.28);
  EXPECT_DOUBLE_EQ(summary.percentile99, 3000.0);
  EXPECT_DOUBLE_EQ(summary.maxInterval, 3000.007);
}

std::size_t residentKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stoul(line.substr(6));
  }
  return 0;
}

// An hour at 1000 frames a second: the figures stay the same size however long the run.
TEST(FrameStats, ALongRunKeepsTheSameMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer keeps freed memory aside, so the resident size says nothing";
#endif
  FrameStats stats;
  KeyLatency keys;  // also without --stats, where nothing presents the keys taken
  auto at = start;
  const std::size_t before = residentKilobytes();
  for (int frame = 0; frame < 3'600'000; ++frame) {
    at += microseconds(1000);
    stats.frameShown(at, true);
    keys.typed(at);
    keys.taken();
  }
  const std::size_t grown = residentKilobytes() - before;
  EXPECT_LT(grown, 2048u) << "KiB: it grew with the run";
  EXPECT_EQ(stats.summary().frames, 3'600'000u);
  EXPECT_DOUBLE_EQ(stats.summary().medianInterval, 1.0);
}

}  // namespace
}  // namespace kestrum
