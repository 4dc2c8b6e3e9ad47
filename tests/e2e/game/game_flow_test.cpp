// The game flow through the real binary: the replay prompt, its answers, and several games.
#include <gtest/gtest.h>

#include <cctype>

#include "e2e/game/game_data.h"

namespace kestrum::test_support {
namespace {

// Polls are the clock of these tests: keys are typed and screens dumped by poll number, and a dump
// shows the screen before that poll's key takes effect. The first 58 frames poll once each and
// frame 59 hits without polling, so the prompt makes poll 59. Where play itself matters, the model
// gets the same data, keys and polls as the binary, and its hit frames are checked first, so a
// script that no longer plays as intended is noticed. Asking for a dump beyond the expected end
// shows whether the run went on.
constexpr std::uint64_t promptPoll = 59;  // of a first game with no keys

std::string testName(const std::string& text) {
  std::string name;
  // Test names may hold only letters, digits and underscores, so "ext:0x24" becomes "ext_0x24".
  // The cast matters because isalnum is undefined for negative values.
  for (char ch : text) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}

class FarewellAnswer : public ::testing::TestWithParam<std::string> {};

TEST_P(FarewellAnswer, PrintsOkByeBelowThePromptAndEnds) {
  DataSet data;
  // The second poll is requested in order to be missing: the answer at poll 59 must end the run.
  const GameRun run = runGame(data, {{promptPoll, GetParam()}}, {promptPoll, promptPoll + 1});
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_EQ(run.result.out, "");
  ASSERT_TRUE(run.dumps.count(promptPoll));
  EXPECT_TRUE(sameScreen(run.dumps.at(promptPoll), promptScreen()));
  EXPECT_FALSE(run.dumps.count(promptPoll + 1)) << "the program polled after the farewell";
  ASSERT_TRUE(run.end.has_value());
  EXPECT_TRUE(sameScreen(*run.end, farewellScreen()));
}

INSTANTIATE_TEST_SUITE_P(Answers, FarewellAnswer, ::testing::Values("n", "N"));

class ReplayAnswer : public ::testing::TestWithParam<std::string> {};

TEST_P(ReplayAnswer, StartsAGameFromTheStartValuesInTheLoadedPalette) {
  DataSet data;
  const std::uint64_t game2 = promptPoll + 1, prompt2 = game2 + 58;
  const KeyScript keys{{promptPoll, GetParam()}, {prompt2, "n"}};
  // These are the polls on both sides of each change: prompt to game at 59 and 60, game to prompt
  // at 117 and 118.
  const std::set<std::uint64_t> wanted{promptPoll, game2, game2 + 1, prompt2 - 1, prompt2};
  const ModelRun model = runModel(data.files(), keys, wanted, std::nullopt);
  ASSERT_EQ(model.hitFrames, (std::vector<std::uint64_t>{59, 59}));
  const GameRun run = runGame(data, keys, wanted);
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_EQ(run.result.out, "");
  expectModelScreens(run, model);
  const PixelMemory sheet = sheetPixels();
  // The player starts on row 100, but the first frame moves him up to 95 before drawing him. The
  // missile is drawn at its start column and moved afterwards.
  EXPECT_TRUE(showsCutout(run.dumps.at(game2), sheet, playerRect, 70, 95));
  EXPECT_TRUE(showsCutout(run.dumps.at(game2), sheet, missileRect, 180, 100));
  // The palette loaded in the first game over has to last through the second game, not only at the
  // prompts.
  for (auto poll : wanted)
    EXPECT_TRUE(samePalette(run.dumps.at(poll), paletteOfFile(paletteBytes())));
  EXPECT_TRUE(sameScreen(run.dumps.at(prompt2), promptScreen()));
  ASSERT_TRUE(run.end.has_value());
  EXPECT_TRUE(sameScreen(*run.end, farewellScreen()));
}

INSTANTIATE_TEST_SUITE_P(Answers, ReplayAnswer, ::testing::Values("J", "j"));

class IgnoredAtThePrompt : public ::testing::TestWithParam<std::string> {};

TEST_P(IgnoredAtThePrompt, LeavesThePromptAsItIs) {
  DataSet data;
  // The key is typed twice so that a second press is covered too. Each press uses up one poll, and
  // its effect would show in the dump of the next poll, hence the dumps at 60 and 61.
  const KeyScript keys{
      {promptPoll, GetParam()}, {promptPoll + 1, GetParam()}, {promptPoll + 2, "n"}};
  const GameRun run = runGame(data, keys, {promptPoll + 1, promptPoll + 2, promptPoll + 3});
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_EQ(run.result.out, "");
  ASSERT_TRUE(run.dumps.count(promptPoll + 1) && run.dumps.count(promptPoll + 2));
  EXPECT_TRUE(sameScreen(run.dumps.at(promptPoll + 1), promptScreen()));
  EXPECT_TRUE(sameScreen(run.dumps.at(promptPoll + 2), promptScreen()));
  // The "n" at poll 61 is still obeyed after the ignored keys, so there is no poll 62.
  EXPECT_FALSE(run.dumps.count(promptPoll + 3));
  ASSERT_TRUE(run.end.has_value());
  EXPECT_TRUE(sameScreen(*run.end, farewellScreen()));
}

INSTANTIATE_TEST_SUITE_P(Keys, IgnoredAtThePrompt,
                         ::testing::Values("y", "Y", "enter", "space", "esc", "1", "8", "2", "up",
                                           "f1", "ctrl-c", "ctrl-break", "ext:0x24", "ext:0x31",
                                           "0xCA"),
                         [](const auto& info) { return "key_" + testName(info.param); });

// Keys that the script types before the last play poll (58) wait in the queue through the
// frame of the hit and the whole presentation, as keys typed during it would.
struct WaitingKeys {
  std::string name;
  std::vector<std::string> typed;  // the first is taken by poll 58, the others wait
  // The poll that takes the answering key; the prompt stands unchanged up to and including it.
  std::uint64_t lastPromptPoll;
  bool ends;                                             // else a new game follows
  std::vector<std::pair<std::uint64_t, int>> drawnRows;  // in the new game: poll, player's row
};

class KeysTypedDuringTheGameOver : public ::testing::TestWithParam<WaitingKeys> {};

TEST_P(KeysTypedDuringTheGameOver, AreReadOnePerPollInTypingOrder) {
  const WaitingKeys& c = GetParam();
  DataSet data;
  KeyScript keys;
  // All keys arrive at poll 58, which takes the first; the second goes to poll 59, the third to 60
  // and so on.
  for (const auto& key : c.typed) keys.push_back({promptPoll - 1, key});
  std::set<std::uint64_t> wanted;
  for (auto p = promptPoll - 1; p <= promptPoll + 8; ++p) wanted.insert(p);
  // Stopping after poll 66 ends the cases that replay in the middle of their new game. Poll 67 is
  // requested all the same, so a run that fails to stop has one dump too many.
  const ModelRun model = runModel(data.files(), keys, wanted, promptPoll + 7);
  const GameRun run = runGame(data, keys, wanted, promptPoll + 7);
  EXPECT_EQ(run.result.exitCode, 0);
  expectModelScreens(run, model);
  for (auto p = promptPoll; p <= c.lastPromptPoll; ++p) {
    ASSERT_TRUE(run.dumps.count(p)) << p;
    EXPECT_TRUE(sameScreen(run.dumps.at(p), promptScreen())) << p;
  }
  ASSERT_TRUE(run.end.has_value());
  if (c.ends) {
    EXPECT_FALSE(run.dumps.count(c.lastPromptPoll + 1));
    EXPECT_TRUE(sameScreen(*run.end, farewellScreen()));
  } else {
    // The poll after the answer is already the new game's first.
    ASSERT_TRUE(run.dumps.count(c.lastPromptPoll + 1));
    EXPECT_TRUE(showsCutout(run.dumps.at(c.lastPromptPoll + 1), sheetPixels(), playerRect, 70, 95));
  }
  for (const auto& [poll, row] : c.drawnRows) {
    EXPECT_TRUE(showsCutout(run.dumps.at(poll), sheetPixels(), playerRect, 70, row)) << poll;
  }
}

// In the last case "x" goes to poll 58, "8" is ignored at 59 and "j" replays at 60. The other two
// "8" are taken at 61 and 62, so the player, drawn on row 95 at poll 61, appears on 90 at 62 and
// on 85 from 63.
INSTANTIATE_TEST_SUITE_P(
    Queue, KeysTypedDuringTheGameOver,
    ::testing::Values(
        WaitingKeys{
            "FourthKeyReplaysAndTheFifthGoesToTheGame", {"x", "y", "z", "J", "n"}, 61, false, {}},
        WaitingKeys{"ThirdKeyEndsTheRun", {"x", "y", "N", "J"}, 60, true, {}},
        WaitingKeys{"KeysAfterTheAnswerMoveThePlayer",
                    {"x", "8", "j", "8", "8"},
                    60,
                    false,
                    {{62, 90}, {63, 85}, {64, 85}}}),
    [](const auto& info) { return info.param.name; });

TEST(SeveralGames, PlayOnUntilTheFarewell) {
  DataSet data;
  // Game 1 dodges five missiles; game 2 has no keys; game 3 dodges the first missile only.
  const std::uint64_t game2 = dodgingHitFrame + 1, game3 = game2 + 59, prompt3 = game3 + 193;
  // Game 1 polls 598 times and prompts at 599. Game 2 runs from 600 to 657 and prompts at 658,
  // which is game3 - 1. Game 3 starts at 659 and prompts at 852.
  KeyScript keys = dodgingScript();
  keys.push_back({dodgingHitFrame, "J"});
  keys.push_back({game3 - 1, "j"});
  // One step up lets the first missile pass. The second is launched on the player's row 90 in
  // frame 131 and hits 63 frames later, in frame 194.
  keys.push_back({game3, "8"});
  keys.push_back({prompt3, "N"});
  std::set<std::uint64_t> wanted;
  // Every seventh poll samples the long run; the polls around each change of game are added by
  // name, as the step of 7 could miss them.
  for (std::uint64_t p = 1; p <= prompt3 + 1; p += 7) wanted.insert(p);
  wanted.insert({game2, game3 - 1, game3, prompt3 - 1, prompt3, prompt3 + 1});
  const ModelRun model = runModel(data.files(), keys, wanted, std::nullopt);
  ASSERT_EQ(model.hitFrames, (std::vector<std::uint64_t>{dodgingHitFrame, 59, 194}));
  ASSERT_EQ(model.ending, "farewell");
  const GameRun run = runGame(data, keys, wanted);
  EXPECT_EQ(run.result.exitCode, 0);
  EXPECT_EQ(run.result.out, "");
  expectModelScreens(run, model);
  ASSERT_TRUE(run.end.has_value());
  EXPECT_TRUE(sameScreen(*run.end, farewellScreen()));
  EXPECT_TRUE(samePalette(*run.end, paletteOfFile(paletteBytes())));
}

}  // namespace
}  // namespace kestrum::test_support
