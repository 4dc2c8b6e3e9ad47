// The play loop frame by frame: the player's row limits and keys, the missile's flight and
// respawns, and the hit test, on the real game logic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_fixture.h"

namespace kestrum::test_support {
namespace {

// The sprites' places on the sprite sheet and their sizes.
constexpr int playerWidth = 53, playerHeight = 20, playerSheetColumn = 38, playerSheetRow = 90;
constexpr int missileWidth = 16, missileHeight = 11, missileSheetColumn = 185, missileSheetRow = 90;
constexpr int endWidth = 25, endHeight = 16, endSheetColumn = 1, endSheetRow = 10;

class PlayLoop : public GameTest {
 protected:
  PlayLoop() { game.startUp(); }
};

TEST_F(PlayLoop, UntouchedThePlayerStaysOnRow95AndTheFirstMissileHitsInFrame59) {
  bool drawnInFirstFrame = false;
  const Played played = play({}, 100, [&](std::uint64_t poll, const Screen& screen) {
    if (poll != 1) return;
    drawnInFirstFrame = showsFromSheet(screen, 70, 95, playerSheetColumn, playerSheetRow,
                                       playerWidth, playerHeight) &&
                        showsFromSheet(screen, 180, 100, missileSheetColumn, missileSheetRow,
                                       missileWidth, missileHeight);
  });
  EXPECT_TRUE(drawnInFirstFrame) << "the player at (70, 95) and the missile at (180, 100)";
  ASSERT_TRUE(played.hit);
  EXPECT_EQ(played.hitFrame(), 59u);
  for (std::size_t n = 1; n <= played.frames.size(); ++n) {
    ASSERT_EQ(played.frames[n - 1], (Positions{95, 180.0f - n, 100})) << "frame " << n;
  }
  // The hit frame polls no key, and stops with the missile one column left of where it was drawn.
  EXPECT_EQ(game.state().missileColumn, 121);
  EXPECT_EQ(game.state().playerRow, 95);
}

struct RowCase {
  std::string name;
  TypedKeys keys;
  std::vector<float> rows;  // the player's row at polls 1, 2, ...
};
void PrintTo(const RowCase& c, std::ostream* out) {
  *out << c.name;
}

class PlayerRows : public PlayLoop, public ::testing::WithParamInterface<RowCase> {};

TEST_P(PlayerRows, StayBetween55And95AndMoveByFive) {
  const RowCase& c = GetParam();
  const Played played = play(c.keys, c.rows.size());
  ASSERT_FALSE(played.hit);
  std::vector<float> rows;
  rows.reserve(played.frames.size());
  for (const Positions& p : played.frames) rows.push_back(p.playerRow);
  EXPECT_EQ(rows, c.rows);
}

TypedKeys eightsFromPoll1(int count) {
  TypedKeys keys;
  typeEach(keys, 1, count, key('8'));
  return keys;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PlayerRows,
    ::testing::Values(
        RowCase{"StartRow100IsDrawnAt95", {}, {95, 95, 95}},
        RowCase{"TwoAt95IsPushedBack", {{1, {key('2')}}, {2, {key('2')}}}, {95, 95, 95}},
        RowCase{"EightMovesUpFive", {{1, {key('8')}}, {2, {key('8')}}}, {95, 90, 85, 85}},
        RowCase{"TwoMovesDownFive",
                {{1, {key('8')}}, {2, {key('8')}}, {3, {key('2')}}},
                {95, 90, 85, 90, 90}},
        RowCase{"EightAt55IsPushedBack",
                eightsFromPoll1(11),
                {95, 90, 85, 80, 75, 70, 65, 60, 55, 55, 55, 55}},
        // One key text a frame: three typed at once move the player over three frames.
        RowCase{"OneKeyAFrame", {{1, {key('8'), key('8'), key('8')}}}, {95, 90, 85, 80, 80}},
        // On row 90 a key taken for up or down would show either way.
        RowCase{"OtherKeysLeaveIt",
                {{1, {key('8')}},
                 {2, {key('5')}},
                 {3, {Key::extended(72)}},  // up arrow: code 0, then 72, not "8"
                 {4, {Key::extended(80)}},  // down arrow
                 {5, {key('J')}},
                 {6, {key('x')}}},
                {95, 90, 90, 90, 90, 90, 90, 90}}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return info.param.name; });

// The first missile flies on row 100, where the player never is: from row 75 the player lets it
// pass, and the second is launched in frame 131 on row 75.
TypedKeys upToRow75() {
  return eightsFromPoll1(4);
}
constexpr std::uint64_t secondLaunch = 131;

struct HitRowCase {
  int offset;  // the player's row minus the missile's, while the second missile passes
  bool hit;
};
void PrintTo(const HitRowCase& c, std::ostream* out) {
  *out << "offset " << c.offset;
}

class HitRows : public PlayLoop, public ::testing::WithParamInterface<HitRowCase> {};

TEST_P(HitRows, OnlyTheMissilesRowAndFiveAboveIt) {
  const HitRowCase c = GetParam();
  TypedKeys keys = upToRow75();
  const int steps = c.offset / 5;
  if (steps != 0)
    typeEach(keys, secondLaunch, secondLaunch + std::abs(steps) - 1, key(steps < 0 ? '8' : '2'));
  // The third missile is launched in frame 266, on the player's row: stop before it arrives.
  const Played played = play(keys, 265);
  ASSERT_GE(played.frames.size(), secondLaunch);
  EXPECT_EQ(played.frames[secondLaunch - 1], (Positions{75, 184, 75}));
  if (c.hit) {
    // Launched at 185, drawn 63 frames later at 122: after the move, 121.
    EXPECT_EQ(played.hitFrame(), 194u);
    EXPECT_EQ(game.state().playerRow, 75 + c.offset);
  } else {
    EXPECT_FALSE(played.hit) << "hit in frame " << played.hitFrame();
    EXPECT_EQ(played.frames.back(), (Positions{75.0f + c.offset, 50, 75}));
  }
}

INSTANTIATE_TEST_SUITE_P(Offsets, HitRows,
                         ::testing::Values(HitRowCase{-15, false}, HitRowCase{-10, false},
                                           HitRowCase{-5, true}, HitRowCase{0, true},
                                           HitRowCase{5, false}, HitRowCase{10, false}),
                         [](const ::testing::TestParamInfo<HitRowCase>& info) {
                           const int offset = info.param.offset;
                           return (offset < 0 ? "above_" : "below_") +
                                  std::to_string(std::abs(offset));
                         });

struct HitColumnCase {
  float column;            // the missile's column after the move when the rows first match
  std::uint64_t hitFrame;  // 0: none
};
void PrintTo(const HitColumnCase& c, std::ostream* out) {
  *out << "column " << c.column;
}

class HitColumns : public PlayLoop, public ::testing::WithParamInterface<HitColumnCase> {};

// The second missile flies on row 75 while the player waits on row 80, then steps onto row 75
// in the frame in which the missile's column after the move is the case's.
TEST_P(HitColumns, From121To69AfterTheMove) {
  const HitColumnCase c = GetParam();
  TypedKeys keys = upToRow75();
  keys[secondLaunch].push_back(key('2'));
  // Frame f, after the launch in frame 131 at 185, leaves the missile at 315 - f.
  const auto onRowFrame = static_cast<std::uint64_t>(315 - c.column);
  keys[onRowFrame - 1].push_back(key('8'));
  const Played played = play(keys, 265);
  ASSERT_GE(played.frames.size(), onRowFrame - 1);
  EXPECT_EQ(played.frames[onRowFrame - 2], (Positions{80, c.column + 1, 75}));
  EXPECT_EQ(played.hitFrame(), c.hitFrame);
}

INSTANTIATE_TEST_SUITE_P(Edges, HitColumns,
                         ::testing::Values(HitColumnCase{122, 194},  // not yet: next frame
                                           HitColumnCase{121, 194}, HitColumnCase{100, 215},
                                           HitColumnCase{69, 246},
                                           HitColumnCase{68, 0}),  // gone past
                         [](const ::testing::TestParamInfo<HitColumnCase>& info) {
                           return "column_" + std::to_string(static_cast<int>(info.param.column));
                         });

struct Respawn {
  std::uint64_t frame;
  float spentRow;   // where the spent missile's end is drawn, at column 50
  float launchRow;  // the player's row then, which the new missile takes
};

// The player goes up to row 75 for the second missile, then to row 60 for the third, and is
// hit by neither the one before.
TEST_F(PlayLoop, ASpentMissileEndsAtColumn50AndTheNextStartsAt185OnThePlayersRow) {
  TypedKeys keys = upToRow75();
  typeEach(keys, secondLaunch, secondLaunch + 2, key('8'));
  const std::vector<Respawn> respawns{{131, 100, 75}, {266, 75, 60}};

  std::vector<std::uint64_t> drawnRight;
  const Played played = play(keys, 300, [&](std::uint64_t poll, const Screen& screen) {
    for (const Respawn& r : respawns) {
      if (r.frame != poll) continue;
      const int spentRow = static_cast<int>(r.spentRow);
      const int launchRow = static_cast<int>(r.launchRow);
      if (showsFromSheet(screen, 50, spentRow, endSheetColumn, endSheetRow, endWidth, endHeight) &&
          showsFromSheet(screen, 185, launchRow, missileSheetColumn, missileSheetRow, missileWidth,
                         missileHeight))
        drawnRight.push_back(poll);
    }
  });
  ASSERT_FALSE(played.hit) << "hit in frame " << played.hitFrame();
  EXPECT_EQ(played.frames[129], (Positions{75, 50, 100})) << "frame 130, the last flown";
  for (const Respawn& r : respawns) {
    // The respawn frame's hit test sees column 184 and cannot hit.
    EXPECT_EQ(played.frames[r.frame - 1], (Positions{r.launchRow, 184, r.launchRow}))
        << "frame " << r.frame;
  }
  EXPECT_EQ(drawnRight, (std::vector<std::uint64_t>{131, 266}))
      << "the end of the spent missile at column 50, the new one at 185";
  EXPECT_EQ(game.state().missileSpent, 0);
}

}  // namespace
}  // namespace kestrum::test_support
