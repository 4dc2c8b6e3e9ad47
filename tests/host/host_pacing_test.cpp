// The hosts' shared time: the frame schedule's start, pauses, the palette load, the wait loops.
#include "host/host_pacing.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/wait_loops.h"

namespace kestrum {
namespace {

using namespace std::chrono_literals;

const Clock::time_point start{std::chrono::seconds(1000)};

TEST(HostPacing, TheFirstFrameGoesOutAtOnceAndTheScheduleStartsThere) {
  HostPacing pacing(70, start);
  EXPECT_TRUE(pacing.frameDue(start - 1s)) << "nothing shown yet";
  pacing.frameShown(start + 5s);
  const auto period = std::chrono::nanoseconds(1'000'000'000 / 70);
  EXPECT_EQ(pacing.frameDeadline(), start + 5s + period);
  EXPECT_FALSE(pacing.frameDue(start + 5s + period - 1ns));
  EXPECT_TRUE(pacing.frameDue(start + 5s + period));
  pacing.frameShown(start + 5s + period);
  EXPECT_EQ(pacing.frameDeadline(), start + 5s + std::chrono::nanoseconds(2'000'000'000 / 70));
}

TEST(HostPacing, StartingAgainShowsTheNextFrameAtOnceWithoutCatchingUp) {
  HostPacing pacing(70, start);
  pacing.frameShown(start);
  pacing.startAgain();
  EXPECT_TRUE(pacing.frameDue(start)) << "due before its deadline";
  pacing.frameShown(start + 10s);  // after ten seconds away, one period from here
  EXPECT_EQ(pacing.frameDeadline(), start + 10s + std::chrono::nanoseconds(1'000'000'000 / 70));
}

TEST(HostPacing, CountedPausesTakeTheirTime) {
  struct Case {
    std::uint32_t steps;
    Clock::duration length;
  };
  // The game's two long pauses, about a second and four, and a pause of nothing.
  for (const Case& c :
       {Case{16666, 999960us}, Case{66666, 3999960us}, Case{0, 0us}, Case{1, 60us}}) {
    EXPECT_EQ(HostPacing::pauseEnd(start, c.steps) - start, c.length) << c.steps << " steps";
  }
}

TEST(HostPacing, APaletteLoadShowsEntryByEntry) {
  HostPacing pacing(70, start);
  // A load sets its 256 entries at once: each shows 2 ms after the one before, half a second in
  // all.
  Clock::time_point shown;
  for (int entry = 0; entry < 256; ++entry) shown = pacing.paletteEntryShown(start);
  EXPECT_EQ(shown, start + 512ms);
  // An entry set while the load still shows goes on from it.
  EXPECT_EQ(pacing.paletteEntryShown(start + 300ms), start + 514ms);
  // One set up to 100 ms after the load's last entry was due still belongs to it ...
  EXPECT_EQ(pacing.paletteEntryShown(start + 614ms), start + 516ms);
  // ... and one set later begins a load of its own.
  EXPECT_EQ(pacing.paletteEntryShown(start + 617ms), start + 619ms);
}

TEST(HostPacing, TimeAwayMovesAPaletteLoadOn) {
  HostPacing pacing(70, start);
  pacing.paletteEntryShown(start);
  pacing.timeAway(30s);
  EXPECT_EQ(pacing.paletteEntryShown(start + 30s), start + 30s + 4ms) << "the same load";
}

TEST(HostPacing, ALookComesAtTheDeadlineOrAfterTheLongestSleep) {
  EXPECT_EQ(HostPacing::nextLook(start, start + 5ms), start + 5ms);
  EXPECT_EQ(HostPacing::nextLook(start, start + 1s), start + HostPacing::longestSleep);
  EXPECT_EQ(HostPacing::nextLook(start, start - 1s), start - 1s);
}

TEST(WaitLoops, IdlingLooksAtLeastOnceAndNeverSleepsPastTheEnd) {
  // A clock that moves only when the loop sleeps, to when it asked to wake or earlier.
  auto clock = start;
  const auto now = [&] { return clock; };
  int looks = 0;
  std::vector<Clock::time_point> wakes;
  idleUntil(
      start - 1s, [&] { ++looks; }, [&](Clock::time_point t) { wakes.push_back(t); }, now);
  EXPECT_EQ(looks, 1) << "a wait already over still looks once";
  EXPECT_TRUE(wakes.empty());

  looks = 0;
  idleUntil(
      start + 45ms, [&] { ++looks; },
      [&](Clock::time_point t) {
        wakes.push_back(t);
        clock = t;
      },
      now);
  EXPECT_EQ(wakes, (std::vector{start + 20ms, start + 40ms, start + 45ms}))
      << "sleeps of at most 20 ms, the last one to the end";
  EXPECT_EQ(looks, 4) << "a look before each sleep and one at the end";

  // A sleep cut short by an event looks again at once and sleeps on to the same end.
  clock = start;
  wakes.clear();
  idleUntil(
      start + 30ms, [] {},
      [&](Clock::time_point t) {
        wakes.push_back(t);
        clock = std::min(t, clock + 7ms);
      },
      now);
  EXPECT_EQ(wakes,
            (std::vector{start + 20ms, start + 27ms, start + 30ms, start + 30ms, start + 30ms}));
}

TEST(WaitLoops, FramesGoOutAtTheirDeadlinesUpToTheEnd) {
  HostPacing pacing(100);
  const auto until = Clock::now() + 55ms;
  int presents = 0;
  std::vector<Clock::time_point> idles;
  runFramesUntil(
      pacing, until,
      [&] {
        ++presents;
        pacing.frameShown(Clock::now());
      },
      [&](Clock::time_point next) {
        idles.push_back(next);
        sleepUntil(next);
      });
  ASSERT_FALSE(idles.empty());
  EXPECT_EQ(idles.back(), until) << "it returns at the end";
  for (std::size_t i = 1; i < idles.size(); ++i) EXPECT_LE(idles[i - 1], idles[i]);
  for (const auto next : idles) EXPECT_LE(next, until);
  EXPECT_GE(presents, 1) << "the first frame at once";
  EXPECT_EQ(static_cast<std::size_t>(presents), idles.size()) << "a frame before each idle";
}

TEST(WaitLoops, AWaitForAnAnswerShowsFramesUntilAnswered) {
  HostPacing pacing(70);
  int presents = 0;
  int looks = 0;
  std::vector<Clock::duration> sleeps;
  waitForAnswer(
      pacing,
      [&] {
        ++presents;
        pacing.frameShown(Clock::now());
      },
      [&] { return ++looks == 4; },
      [&](Clock::time_point wake) { sleeps.push_back(wake - Clock::now()); });
  EXPECT_EQ(looks, 4);
  EXPECT_EQ(sleeps.size(), 3u) << "no sleep after the answer";
  EXPECT_GE(presents, 1);
  for (const auto sleep : sleeps) EXPECT_LE(sleep, HostPacing::longestSleep);
}

}  // namespace
}  // namespace kestrum
