// The hosts' shared time: the frame schedule's start, pauses, the palette load.
#include "host/host_pacing.h"

#include <gtest/gtest.h>

#include <vector>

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

}  // namespace
}  // namespace kestrum
