// The star field through the real binary: parked stars, the fixed sequence, and the next game.
#include <gtest/gtest.h>

#include "e2e/game/game_data.h"

namespace kestrum::test_support {
namespace {

bool inRect(int x, int y, int left, int top, int width, int height) {
  return x >= left && x < left + width && y >= top && y < top + height;
}

// Right of column 200 nothing but stars is ever drawn during play.
constexpr int starsOnlyFrom = 201;

int litStarsOnTheRight(const IndexedImage& dump) {
  int lit = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = starsOnlyFrom; x < 320; ++x) lit += pixelAt(dump, x, y) == 15;
  }
  return lit;
}

::testing::AssertionResult sameOnTheRight(const IndexedImage& a, const IndexedImage& b) {
  for (int y = 0; y < 200; ++y) {
    for (int x = starsOnlyFrom; x < 320; ++x) {
      if (pixelAt(a, x, y) != pixelAt(b, x, y)) {
        return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") differs";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(StarField, TheFirstStepParksEveryStarOffTheScreen) {
  DataSet data;
  const GameRun run = runGame(data, {}, {1}, 1);
  ASSERT_TRUE(run.dumps.count(1));
  int lit = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      if (inRect(x, y, 70, 95, 53, 20) || inRect(x, y, 180, 100, 16, 11)) continue;
      lit += pixelAt(run.dumps.at(1), x, y) != 0;
    }
  }
  EXPECT_EQ(lit, 0) << "pixels outside the player and the missile after the first frame";
}

// Dodges the same missiles as the usual script, on other rows: 85, then 90, 95 and 85 again.
KeyScript otherDodgingScript() {
  return {{1, "8"}, {2, "8"}, {140, "2"}, {280, "2"}, {410, "8"}, {411, "8"}};
}

TEST(StarField, IsTheSameInEveryRunWhateverThePlayerDoes) {
  DataSet data;
  std::set<std::uint64_t> wanted;
  for (std::uint64_t p = 60; p < dodgingHitFrame; p += 6) wanted.insert(p);
  const ModelRun other = runModel(data.files(), otherDodgingScript(), {}, dodgingHitFrame);
  ASSERT_EQ(other.hitFrames, std::vector<std::uint64_t>{dodgingHitFrame});
  ASSERT_EQ(other.launchRows.at(0), (std::vector<int>{100, 85, 90, 95, 85}));

  const GameRun first = runGame(data, dodgingScript(), wanted, dodgingHitFrame);
  const GameRun second = runGame(data, otherDodgingScript(), wanted, dodgingHitFrame);
  const ModelRun model = runModel(data.files(), dodgingScript(), wanted, dodgingHitFrame);
  int pollsWithStars = 0;
  for (auto poll : wanted) {
    ASSERT_TRUE(first.dumps.count(poll) && second.dumps.count(poll)) << poll;
    EXPECT_TRUE(sameScreen(first.dumps.at(poll), model.polls.at(poll).screen.pixels)) << poll;
    EXPECT_TRUE(sameOnTheRight(first.dumps.at(poll), second.dumps.at(poll))) << poll;
    pollsWithStars += litStarsOnTheRight(first.dumps.at(poll)) > 0;
  }
  EXPECT_GT(pollsWithStars, 20) << "too few stars to compare";
}

TEST(StarField, AStarsLastPointAtTheLeftEdgeStays) {
  // Star 3 travels along row 13 and is drawn at column 0 in frame 250; at its next turn it is
  // parked on another row, and its erase falls on column 1 of that row.
  DataSet data;
  const std::set<std::uint64_t> wanted{249, 250, 251, 400, 598};
  const ModelRun model = runModel(data.files(), dodgingScript(), wanted, dodgingHitFrame);
  ASSERT_EQ(model.polls.at(250).stars[3].column, 0);
  ASSERT_EQ(model.polls.at(250).stars[3].row, 13);
  const GameRun run = runGame(data, dodgingScript(), wanted, dodgingHitFrame);
  EXPECT_EQ(pixelAt(run.dumps.at(249), 2, 13), 15);
  EXPECT_EQ(pixelAt(run.dumps.at(249), 0, 13), 0);
  for (auto poll : {250, 251, 400, 598}) {
    EXPECT_EQ(pixelAt(run.dumps.at(poll), 0, 13), 15) << poll;
    EXPECT_EQ(pixelAt(run.dumps.at(poll), 2, 13), 0) << poll;
  }
}

TEST(StarField, CarriesOverIntoTheNextGame) {
  DataSet data;
  KeyScript keys = dodgingScript();
  keys.push_back({dodgingHitFrame, "J"});
  const std::uint64_t firstOfGame2 = dodgingHitFrame + 1;
  std::set<std::uint64_t> wanted;
  for (auto p = firstOfGame2; p <= firstOfGame2 + 58; ++p) wanted.insert(p);
  const ModelRun model = runModel(data.files(), keys, wanted, firstOfGame2 + 58);
  ASSERT_EQ(model.hitFrames, (std::vector<std::uint64_t>{dodgingHitFrame, 59}));
  const GameRun run = runGame(data, keys, wanted, firstOfGame2 + 58);
  for (auto poll : wanted) {
    ASSERT_TRUE(run.dumps.count(poll)) << poll;
    EXPECT_TRUE(sameScreen(run.dumps.at(poll), model.polls.at(poll).screen.pixels)) << poll;
  }
  // Stars 6 and 15, which travelled on rows 196 and 39 when the first game ended at columns
  // 211 and 213, go on from there by their speed of 2.
  const IndexedImage& start = run.dumps.at(firstOfGame2);
  EXPECT_EQ(pixelAt(start, 209, 196), 15);
  EXPECT_EQ(pixelAt(start, 211, 39), 15);
  EXPECT_EQ(litStarsOnTheRight(start), 2);
}

}  // namespace
}  // namespace kestrum::test_support
