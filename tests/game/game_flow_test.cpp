// The program's flow: start-up and its sprites, the replay prompt's answers, and what a second
// game keeps from the first.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "support/palette_file.h"

namespace kestrum::test_support {
namespace {

struct SpriteCase {
  const Sprite GameState::*sprite;
  int column, row, width, height;
};

TEST_F(GameTest, StartUpTakesTheThreeSpritesFromTheSheet) {
  game.startUp();
  EXPECT_EQ(host.events, (std::vector<std::string>{"clear text", "open display"}));
  EXPECT_EQ(pictureShown(runtime.screen()), 5) << "the sheet stays up until the game clears it";
  const SpriteCase cases[] = {{&GameState::playerSprite, 38, 90, 53, 20},
                              {&GameState::missileSprite, 185, 90, 16, 11},
                              {&GameState::missileEndSprite, 1, 10, 25, 16}};
  const PixelMemory sheet = patternPicture(5);
  for (const SpriteCase& c : cases) {
    const Sprite& sprite = game.state().*c.sprite;
    ASSERT_EQ(sprite.word(0), 8 * c.width) << "sprite at " << c.column;
    ASSERT_EQ(sprite.word(2), c.height) << "sprite at " << c.column;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        ASSERT_EQ(sprite.data()[Sprite::headerSize + static_cast<std::size_t>(y * c.width + x)],
                  sheet[(c.row + y) * screenWidth + c.column + x])
            << "sprite at " << c.column << ", pixel " << x << "," << y;
      }
    }
  }
}

enum class Answer { playAgain, farewell, stillAsking };

struct PromptCase {
  std::string name;
  std::vector<Key> typed;  // before the first poll
  Answer answer;
  std::size_t polls;
};
void PrintTo(const PromptCase& c, std::ostream* out) {
  *out << c.name;
}

class ReplayPrompt : public GameTest, public ::testing::WithParamInterface<PromptCase> {
 protected:
  ReplayPrompt() { game.startUp(); }
};

TEST_P(ReplayPrompt, JPlaysAgainNEndsAndEveryOtherKeyIsIgnored) {
  const PromptCase& c = GetParam();
  host.typedBeforePoll = {{1, c.typed}};
  host.lastPoll = 40;
  Screen atFirstPoll;
  host.atPoll = [&](std::uint64_t poll, const Screen& screen) {
    if (poll == 1) atFirstPoll = screen;
  };
  const Screen before = runtime.screen();

  Answer answer = Answer::playAgain;
  try {
    game.askReplay();
  } catch (const ProgramEnd&) {
    // A farewell prints its line below the prompt's; the host's poll limit stops a prompt
    // that is still asking before it does.
    answer = runtime.screen().cursor.row == 19 ? Answer::farewell : Answer::stillAsking;
  }
  EXPECT_EQ(answer, c.answer);
  EXPECT_EQ(host.taken.size(), c.polls);
  EXPECT_EQ(host.endCount, 0) << "the program's end gives the display back, not the game";

  // The prompt is printed once, on text row 17 (pixel rows 128 to 135), over the picture.
  const Screen& screen = runtime.screen();
  bool promptShown = false;
  for (int row = 0; row < screenHeight; ++row) {
    for (int column = 0; column < screenWidth; ++column) {
      const bool same = atFirstPoll.at(column, row) == before.at(column, row);
      if (row < 128 || row > 135) {
        ASSERT_TRUE(same) << column << "," << row;
      }
      promptShown = promptShown || !same;
    }
  }
  EXPECT_TRUE(promptShown);
  if (c.answer == Answer::playAgain) {
    // Asking for the graphics mode again changes nothing: pixels, palette, cursor.
    EXPECT_EQ(screen.pixels, atFirstPoll.pixels);
    EXPECT_EQ(screen.palette, before.palette);
    EXPECT_EQ(screen.cursor, (TextCursor{18, 1}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ReplayPrompt,
    ::testing::Values(
        PromptCase{"UpperJ", {key('J')}, Answer::playAgain, 1},
        PromptCase{"LowerJ", {key('j')}, Answer::playAgain, 1},
        PromptCase{"UpperN", {key('N')}, Answer::farewell, 1},
        PromptCase{"LowerN", {key('n')}, Answer::farewell, 1},
        PromptCase{"NoKey", {}, Answer::stillAsking, 40},
        PromptCase{"OtherKeysOnePerPoll",
                   {key('Y'), key('y'), key('\r'), key(' '), key('8'), key('2'), key('\x03'),
                    Key::extended(72), Key::extended(59),
                    Key::extended(0x24),  // Alt-J: code 0 and the J key's scan code
                    Key::extended(0x31), key('J')},
                   Answer::playAgain,
                   12},
        PromptCase{"OnlyOtherKeys", {key('y'), key('x')}, Answer::stillAsking, 40},
        PromptCase{"TheFirstAnswerDecides", {key('x'), key('n'), key('J')}, Answer::farewell, 2}),
    [](const ::testing::TestParamInfo<PromptCase>& info) { return info.param.name; });

// A whole run: a game lost without a key, "J", a second game, "N". The second game starts from
// the start values, in the palette of the game over, without reading the sheet again, and its
// stars go on from the first game's: they are where one game of as many frames has them.
TEST_F(GameTest, ASecondGameKeepsTheStarsAndThePaletteAndStartsAfresh) {
  constexpr std::uint64_t firstPrompt = 59;  // 58 frames polled, the 59th is the hit
  host.typedBeforePoll = {{firstPrompt, {key('J')}}, {firstPrompt + 59, {key('N')}}};
  std::vector<Positions> secondGame;
  std::array<float, 91> starsAtSecondGamesFirstFrame{};
  Palette paletteInSecondGame{};
  host.atPoll = [&](std::uint64_t poll, const Screen& screen) {
    if (poll == 1) std::filesystem::remove(dir() / "da5.dat");
    if (poll > firstPrompt && poll < firstPrompt + 59) {
      const GameState& s = game.state();
      secondGame.push_back({s.playerRow, s.missileColumn, s.missileRow});
      if (poll == firstPrompt + 1) {
        starsAtSecondGamesFirstFrame = s.starColumn;
        paletteInSecondGame = screen.palette;
      }
    }
  };
  EXPECT_THROW(game.run(), ProgramEnd);
  EXPECT_EQ(host.taken.size(), 2 * 58 + 2u);
  EXPECT_EQ(host.pauseSteps.size(), 6u);
  ASSERT_EQ(secondGame.size(), 58u);
  EXPECT_EQ(secondGame.front(), (Positions{95, 179, 100}));
  EXPECT_EQ(secondGame.back(), (Positions{95, 122, 100}));
  EXPECT_EQ(paletteInSecondGame, paletteOfFile(patternPaletteFile()));

  // Star step 60 of the run; in one long game it is frame 60.
  FakeHost otherHost;
  otherHost.typedBeforePoll = {{1, {key('8')}}};  // out of the first missile's way
  otherHost.lastPoll = 59;
  Runtime otherRuntime(otherHost);
  writeDataFiles(dir().path(), patternDataSet());
  Game other(otherRuntime);
  other.startUp();
  EXPECT_THROW(other.playGame(), ProgramEnd);  // stopped at the 60th poll, after frame 60
  EXPECT_EQ(starsAtSecondGamesFirstFrame, other.state().starColumn);
  EXPECT_NE(other.state().starColumn, (std::array<float, 91>{}));
}

}  // namespace
}  // namespace kestrum::test_support
