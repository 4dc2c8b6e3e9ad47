// The frame schedule: absolute deadlines, no drift, no rush after a stall, sleeping not spinning.
#include "host/frame_pacer.h"

#include <gtest/gtest.h>
#include <time.h>

namespace kestrum {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

const Clock::time_point start{std::chrono::seconds(1000)};

class LongRun : public ::testing::TestWithParam<int> {};

// Adding a period rounded to whole nanoseconds would be off by microseconds after a minute.
TEST_P(LongRun, DeadlinesDoNotDrift) {
  const int fps = GetParam();
  FramePacer pacer(fps, start);
  const int frames = fps * 100;
  for (int i = 0; i < frames; ++i) pacer.frameDone(pacer.deadline());
  // The frame after 100 seconds' worth of frames is due one period after the 100 s mark.
  const auto expected = start + 100s + nanoseconds(1'000'000'000 / fps);
  EXPECT_LE(std::chrono::abs(pacer.deadline() - expected), 1ns);
}

INSTANTIATE_TEST_SUITE_P(Rates, LongRun, ::testing::Values(60, 70, 144, 1000));

TEST(FramePacer, ALateFrameLeavesTheLaterDeadlinesWhereTheyWere) {
  FramePacer pacer(70, start);
  const auto second = start + nanoseconds(2'000'000'000 / 70);
  pacer.frameDone(pacer.deadline() + 20ms);  // late, but by less than the frames it may catch up
  EXPECT_EQ(pacer.deadline(), second);
}

TEST(FramePacer, AfterAStallTheScheduleStartsAgainInsteadOfRushing) {
  FramePacer pacer(70, start);
  const auto stalled = start + 1s;
  pacer.frameDone(stalled);
  EXPECT_GT(pacer.deadline(), stalled);
  EXPECT_LE(pacer.deadline() - stalled, pacer.period());
  // And from there on the frames come one period apart again.
  pacer.frameDone(pacer.deadline());
  EXPECT_EQ(pacer.deadline() - stalled, nanoseconds(2'000'000'000 / 70));
}

struct QuietCase {
  int fps;
  Clock::duration asleep;  // from the start to the wake-up
};

class QuietFrames : public ::testing::TestWithParam<QuietCase> {};

// The frames a wait with nothing to show stood for are the ones that would have gone out one by
// one, and the schedule goes on in step, as if they had.
TEST_P(QuietFrames, PassAsIfShownOneByOne) {
  const auto [fps, asleep] = GetParam();
  const auto wake = start + asleep;
  FramePacer oneByOne(fps, start);
  std::uint64_t shown = 0;
  while (oneByOne.deadline() <= wake) {
    oneByOne.frameDone(oneByOne.deadline());
    ++shown;
  }
  FramePacer quiet(fps, start);
  EXPECT_EQ(quiet.framesDueBy(wake), shown);
  EXPECT_EQ(quiet.framesPassed(wake), shown);
  EXPECT_EQ(quiet.deadline(), oneByOne.deadline());
  EXPECT_GT(quiet.deadline(), wake);
  EXPECT_EQ(quiet.framesPassed(wake), 0u) << "nothing more is due";
}

INSTANTIATE_TEST_SUITE_P(Waits, QuietFrames,
                         ::testing::Values(QuietCase{70, -1s}, QuietCase{70, 0ns},
                                           QuietCase{70, 14'285'713ns}, QuietCase{70, 14'285'714ns},
                                           QuietCase{70, 28'571'427ns}, QuietCase{70, 28'571'428ns},
                                           QuietCase{70, 10s}, QuietCase{70, 10s - 1ns},
                                           QuietCase{70, 3'000'000'001ns},
                                           QuietCase{144, 5'555'555ns}, QuietCase{144, 7s + 3ms},
                                           QuietCase{60, 59s + 999'999'999ns}));

TEST(FramePacer, AnHourAsleepStaysInStepWithTheStart) {
  FramePacer pacer(70, start);
  EXPECT_EQ(pacer.framesPassed(start + 1h), 70u * 3600u);
  // Deadline n is n/70 s after the start, whatever happened in between.
  EXPECT_EQ(pacer.deadline(), start + 1h + nanoseconds(1'000'000'000 / 70));
  pacer.frameDone(pacer.deadline());
  EXPECT_EQ(pacer.deadline(), start + 1h + nanoseconds(2'000'000'000 / 70));
}

double threadCpuSeconds() {
  timespec used{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

TEST(FramePacer, PacesRealFramesBySleeping) {
  FramePacer pacer(70);
  const auto begin = Clock::now();
  const double cpuBefore = threadCpuSeconds();
  for (int frame = 0; frame < 35; ++frame) {
    sleepUntil(pacer.deadline());
    pacer.frameDone(Clock::now());
  }
  const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
  const double cpu = threadCpuSeconds() - cpuBefore;
  EXPECT_GE(wall, 0.5 - 0.001);  // 35 frames at 70 a second
  EXPECT_LT(wall, 0.9);          // not two periods a frame, with room for a busy machine
  EXPECT_LT(cpu, 0.25 * wall) << "the wait for a frame must sleep, not spin";
}

}  // namespace
}  // namespace kestrum
