// A play frame, and the conversion of the screen for the window, take nothing from the heap.
#include <filesystem>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "allocation_counter.h"
#include "play_rig.h"
#include "support/data_set.h"
#include "support/temp_dir.h"
#include "window/pixel_conversion.h"

namespace kestrum::bench {
namespace {

// Stored through, so that the compiler may not leave out the allocations of the counter test.
void* volatile escaped = nullptr;

TEST(AllocationCounter, CountsEveryAllocationThroughNew) {
  struct alignas(64) Wide {
    char bytes[64];
  };
  const auto before = allocationCount();
  auto plain = std::make_unique<int>(5);
  escaped = plain.get();
  std::vector<int> array(1000);
  escaped = array.data();
  auto aligned = std::make_unique<Wide>();
  escaped = aligned.get();
  EXPECT_EQ(allocationCount() - before, 3u);
}

// The benchmarks' data set in a scratch directory, which is the current directory meanwhile.
class FrameAllocations : public ::testing::Test {
 protected:
  FrameAllocations() : previous_(std::filesystem::current_path()) {
    test_support::writeDataFiles(scratch_.path(), test_support::patternDataSet());
    std::filesystem::current_path(scratch_.path());
  }
  ~FrameAllocations() override { std::filesystem::current_path(previous_); }

 private:
  test_support::TempDir scratch_;
  std::filesystem::path previous_;
};

TEST_F(FrameAllocations, PlayFramesTakeNothingFromTheHeap) {
  PlayRig rig;
  const GameState& state = rig.game().state();
  float lastColumn = state.missileColumn;
  float lastRow = state.playerRow;
  int launches = 0;
  int moves = 0;
  bool allInPlay = true;

  const auto before = allocationCount();
  for (int frame = 0; frame < 20000; ++frame) {
    allInPlay = rig.frame() && allInPlay;
    if (state.missileColumn > lastColumn) ++launches;
    if (state.playerRow != lastRow) ++moves;
    lastColumn = state.missileColumn;
    lastRow = state.playerRow;
  }
  EXPECT_EQ(allocationCount() - before, 0u);

  // Every frame polled, and the frames covered launches of the missile and keys taken from the
  // queue, not only polls of an empty one.
  EXPECT_TRUE(allInPlay);
  EXPECT_GT(launches, 100);
  EXPECT_GT(moves, 100);
}

TEST_F(FrameAllocations, TheScreenIsConvertedWithoutTheHeap) {
  PlayRig rig;
  std::vector<std::uint32_t> texture(pixelCount);
  const Screen& screen = rig.runtime().screen();
  const auto before = allocationCount();
  for (int frame = 0; frame < 100; ++frame) {
    rig.frame();
    convertPixels(screen.pixels, argbColours(screen.palette), texture.data(), screenWidth * 4);
  }
  EXPECT_EQ(allocationCount() - before, 0u);
}

}  // namespace
}  // namespace kestrum::bench
