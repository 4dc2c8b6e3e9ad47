// The play loop through the real binary: frames, the player's rows, the missile and the hit.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>

#include "e2e/game/game_data.h"

namespace kestrum::test_support {
namespace {

std::set<std::uint64_t> polls(std::uint64_t first, std::uint64_t last) {
  std::set<std::uint64_t> set;
  for (auto p = first; p <= last; ++p) set.insert(p);
  return set;
}

KeyScript repeated(std::uint64_t poll, const std::string& key, int times) {
  return KeyScript(static_cast<std::size_t>(times), ScriptKey{poll, key});
}

KeyScript joined(std::initializer_list<KeyScript> parts) {
  KeyScript all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(NoKeyGame, EveryScreenFollowsTheRulesAndTheFirstMissileHitsInFrame59) {
  DataSet data;
  const auto wanted = polls(1, 62);
  const ModelRun model = runModel(data.files(), {}, wanted, 61);
  ASSERT_EQ(model.hitFrames, std::vector<std::uint64_t>{59});
  const GameRun run = runGame(data, {}, wanted, 61);
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_EQ(run.result.out, "");
  expectModelScreens(run, model);
  EXPECT_EQ(run.dumps.count(62), 0u) << "the run went on past --stop-after";
}

TEST(NoKeyGame, Poll58IsTheLastFrameAndTheGameOverFollows) {
  DataSet data;
  const PixelMemory sheet = sheetPixels();
  const GameRun run = runGame(data, {}, {1, 58, 59}, 59);
  ASSERT_EQ(run.dumps.size(), 3u);
  // The start row 100 is pushed up to 95 before the player is first drawn.
  EXPECT_TRUE(showsCutout(run.dumps.at(1), sheet, playerRect, 70, 95));
  EXPECT_TRUE(showsCutout(run.dumps.at(1), sheet, missileRect, 180, 100));
  // Frame 58 draws the missile at column 123 and leaves it at 122: no hit yet.
  EXPECT_TRUE(showsCutout(run.dumps.at(58), sheet, missileRect, 123, 100));
  EXPECT_TRUE(showsCutout(run.dumps.at(58), sheet, playerRect, 70, 95));
  // Frame 59 hits (column 121) without polling; the next poll is the replay prompt's.
  EXPECT_TRUE(sameScreen(run.dumps.at(59), promptScreen()));
  ASSERT_TRUE(run.end.has_value());
  EXPECT_TRUE(sameScreen(*run.end, promptScreen()));
}

struct RowCase {
  std::string name;
  KeyScript keys;
  std::vector<std::pair<std::uint64_t, int>> drawnRows;  // poll, row the player was drawn on
};

class PlayerRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(PlayerRows, KeysMoveThePlayerOneTextPerFrameInsideItsBand) {
  DataSet data;
  const RowCase& c = GetParam();
  std::set<std::uint64_t> wanted;
  for (const auto& [poll, row] : c.drawnRows) wanted.insert(poll);
  const ModelRun model = runModel(data.files(), c.keys, wanted, *wanted.rbegin());
  const GameRun run = runGame(data, c.keys, wanted, *wanted.rbegin());
  const PixelMemory sheet = sheetPixels();
  for (const auto& [poll, row] : c.drawnRows) {
    ASSERT_TRUE(run.dumps.count(poll)) << "poll " << poll;
    EXPECT_TRUE(showsCutout(run.dumps.at(poll), sheet, playerRect, 70, row)) << "poll " << poll;
    EXPECT_TRUE(sameScreen(run.dumps.at(poll), model.polls.at(poll).screen.pixels))
        << "poll " << poll;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Moves, PlayerRows,
    ::testing::Values(RowCase{"NoKey", {}, {{1, 95}, {2, 95}, {30, 95}}},
                      RowCase{"ThreeEightsAtOnceAreTakenOneAFrame",
                              repeated(1, "8", 3),
                              {{1, 95}, {2, 90}, {3, 85}, {4, 80}, {5, 80}}},
                      RowCase{
                          "TwoAtTheBottomIsPushedBack", {{1, "2"}, {3, "2"}}, {{2, 95}, {4, 95}}},
                      RowCase{"EightAtTheTopIsPushedBack",
                              joined({repeated(1, "8", 9), {{12, "2"}}}),
                              {{9, 55}, {10, 55}, {11, 55}, {13, 60}}},
                      RowCase{"UpThenDown", {{1, "8"}, {2, "2"}}, {{2, 90}, {3, 95}}}),
    [](const auto& info) { return info.param.name; });

TEST(DodgedGame, EveryScreenOfFiveMissilesFollowsTheRules) {
  DataSet data;
  const auto wanted = polls(1, dodgingHitFrame + 1);
  const ModelRun model = runModel(data.files(), dodgingScript(), wanted, dodgingHitFrame);
  ASSERT_EQ(model.hitFrames, std::vector<std::uint64_t>{dodgingHitFrame});
  ASSERT_EQ(model.launchRows.at(0), (std::vector<int>{100, 90, 95, 85, 90}));
  const GameRun run = runGame(data, dodgingScript(), wanted, dodgingHitFrame);
  EXPECT_EQ(run.result.exitCode, 0);
  expectModelScreens(run, model);
  EXPECT_TRUE(sameScreen(run.dumps.at(dodgingHitFrame), promptScreen()));
}

class DodgedGameScreens : public ::testing::Test {
 protected:
  // One run serves every check of the suite.
  static void SetUpTestSuite() {
    const DataSet data;
    run_ = std::make_unique<GameRun>(
        runGame(data, dodgingScript(), {10, 131, 141, 266, 282, 401, 536, 598, dodgingHitFrame},
                dodgingHitFrame));
  }
  static void TearDownTestSuite() { run_.reset(); }
  static const IndexedImage& at(std::uint64_t poll) { return run_->dumps.at(poll); }
  const PixelMemory sheet = sheetPixels();

  static std::unique_ptr<GameRun> run_;
};
std::unique_ptr<GameRun> DodgedGameScreens::run_;

TEST_F(DodgedGameScreens, ASpentMissileLeavesItsEndSpriteAndRelaunchesOnThePlayersRow) {
  struct Respawn {
    std::uint64_t frame;
    int spentRow;
    int launchRow;
  };
  for (const Respawn r :
       {Respawn{131, 100, 90}, Respawn{266, 90, 95}, Respawn{401, 95, 85}, Respawn{536, 85, 90}}) {
    EXPECT_TRUE(showsCutout(at(r.frame), sheet, missileEndRect, 50, r.spentRow)) << r.frame;
    EXPECT_TRUE(showsCutout(at(r.frame), sheet, missileRect, 185, r.launchRow)) << r.frame;
    // The end sprite, drawn after the player, covers the player's first five columns.
    EXPECT_TRUE(showsCutout(at(r.frame), sheet, {43, 90, 90, 109}, 75, r.launchRow)) << r.frame;
  }
}

TEST_F(DodgedGameScreens, EndSpritesStayUntilTheGameEnds) {
  // In the last frame the fourth end sprite (row 85) is whole left of the player, and the
  // third (row 95) still shows its rows below the fourth.
  EXPECT_TRUE(showsCutout(at(598), sheet, {1, 10, 20, 25}, 50, 85));
  EXPECT_TRUE(showsCutout(at(598), sheet, {1, 16, 20, 25}, 50, 101));
}

TEST_F(DodgedGameScreens, MovesLeaveTheOldDrawingsEdgesBehind) {
  // Down from 90 to 95: the top five rows of the drawing at 90 stay.
  EXPECT_TRUE(showsCutout(at(141), sheet, playerRect, 70, 95));
  EXPECT_TRUE(showsCutout(at(141), sheet, {38, 90, 90, 94}, 70, 90));
  // Up from 95 to 90 to 85: the bottom five rows of both older drawings stay, one under the other.
  EXPECT_TRUE(showsCutout(at(282), sheet, playerRect, 70, 85));
  EXPECT_TRUE(showsCutout(at(282), sheet, {38, 105, 90, 109}, 70, 105));
  EXPECT_TRUE(showsCutout(at(282), sheet, {38, 105, 90, 109}, 70, 110));
}

TEST_F(DodgedGameScreens, TheMissileLeavesATrailOfItsRightmostColumn) {
  // Frame 10 draws the missile at column 171; each earlier drawing left its last column.
  EXPECT_TRUE(showsCutout(at(10), sheet, missileRect, 171, 100));
  for (int column = 187; column <= 195; ++column) {
    EXPECT_TRUE(showsCutout(at(10), sheet, {200, 90, 200, 100}, column, 100)) << column;
  }
  EXPECT_EQ(pixelAt(at(10), 196, 100), 0);
}

// Missile 2 is launched in frame 131 on row 90, the player's row; in frame f its column after
// the move is 315 - f. The player steps off the row or back onto it at chosen frames.
struct HitCase {
  std::string name;
  KeyScript keys;
  std::uint64_t lastPlayPoll;
  bool hitAfterIt;  // the next poll is the prompt
};

class HitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTest, HitsOnlyInColumns69To121AtRowOffsets0And5) {
  DataSet data;
  const HitCase& c = GetParam();
  const std::uint64_t next = c.lastPlayPoll + 1;
  const ModelRun model = runModel(data.files(), c.keys, {c.lastPlayPoll, next}, next);
  const GameRun run = runGame(data, c.keys, {c.lastPlayPoll, next}, next);
  ASSERT_EQ(run.dumps.size(), 2u);
  EXPECT_TRUE(
      sameScreen(run.dumps.at(c.lastPlayPoll), model.polls.at(c.lastPlayPoll).screen.pixels));
  EXPECT_FALSE(model.polls.at(c.lastPlayPoll).atPrompt);
  EXPECT_EQ(model.polls.at(next).atPrompt, c.hitAfterIt) << "the case does not test what it says";
  if (c.hitAfterIt) {
    EXPECT_TRUE(sameScreen(run.dumps.at(next), promptScreen()));
  } else {
    EXPECT_TRUE(sameScreen(run.dumps.at(next), model.polls.at(next).screen.pixels));
  }
}

const KeyScript up4 = repeated(1, "8", 4);  // player on row 75 from frame 5; missile 2 too

INSTANTIATE_TEST_SUITE_P(
    Columns, HitTest,
    ::testing::Values(
        HitCase{"LeavingAfterColumn122EscapesIt", {{1, "8"}, {193, "2"}}, 199, false},
        HitCase{"LeavingAfterColumn121IsTooLate", {{1, "8"}, {194, "2"}}, 193, true},
        HitCase{"ReturningAtColumn69IsHit", {{1, "8"}, {131, "2"}, {245, "8"}}, 245, true},
        HitCase{"ReturningAtColumn68IsNotHit", {{1, "8"}, {131, "2"}, {246, "8"}}, 265, false}),
    [](const auto& info) { return info.param.name; });

// Missile 2 flies on row 75; the player takes row 75 + d in frames 132 to 134.
INSTANTIATE_TEST_SUITE_P(
    RowOffsets, HitTest,
    ::testing::Values(
        HitCase{"PlayerOnTheMissilesRow", up4, 193, true},
        HitCase{"Player5RowsAbove", joined({up4, {{131, "8"}}}), 193, true},
        HitCase{"Player10RowsAbove", joined({up4, repeated(131, "8", 2)}), 205, false},
        HitCase{"Player15RowsAbove", joined({up4, repeated(131, "8", 3)}), 205, false},
        HitCase{"Player5RowsBelow", joined({up4, {{131, "2"}}}), 205, false},
        HitCase{"Player10RowsBelow", joined({up4, repeated(131, "2", 2)}), 205, false}),
    [](const auto& info) { return info.param.name; });

class OtherKeys : public ::testing::TestWithParam<std::string> {};

TEST_P(OtherKeys, LeaveThePlayerWhereItIs) {
  DataSet data;
  const std::set<std::uint64_t> wanted{2, 21, 41, 58, 59};
  const ModelRun noKeys = runModel(data.files(), {}, wanted, 59);
  const KeyScript keys{{1, GetParam()}, {20, GetParam()}, {40, GetParam()}, {40, GetParam()}};
  const GameRun run = runGame(data, keys, wanted, 59);
  EXPECT_EQ(run.result.exitCode, 0);
  for (auto poll : wanted) {
    ASSERT_TRUE(run.dumps.count(poll)) << poll;
    EXPECT_TRUE(sameScreen(run.dumps.at(poll), noKeys.polls.at(poll).screen.pixels)) << poll;
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, OtherKeys,
                         ::testing::Values("up", "down", "y", "enter", "space", "9", "J", "n",
                                           "ctrl-c", "ctrl-break", "f1", "pgdn", "ext:0x38",
                                           "ext:0x32", "0x88"),
                         [](const auto& info) {
                           std::string name;
                           for (char ch : info.param) name += std::isalnum(ch) ? ch : '_';
                           return "key_" + name;
                         });

}  // namespace
}  // namespace kestrum::test_support
