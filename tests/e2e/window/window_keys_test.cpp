// The controls of each style in the real window: the title's legend, Esc, and Y at the question.
#include "e2e/window/window_fixture.h"
#include "host/title_caption.h"
#include "runtime/standard_palette.h"
#include "support/data_set.h"

namespace kestrum::test_support {
namespace {

struct LegendCase {
  const char* name;
  std::vector<std::string> options;
  KeyStyle style;
  bool escapeQuits;  // else Esc answers the title, as any key of the game's does
};

void PrintTo(const LegendCase& c, std::ostream* out) {
  *out << c.name;
}

class TitleLegend : public WindowTest, public ::testing::WithParamInterface<LegendCase> {
 protected:
  // The test's sheet with the legend's rows left black, as the game's own sheet leaves them.
  Screen sheetWithRoom() {
    Screen sheet;
    sheet.palette = standardPalette();
    for (int y = 0; y < screenHeight; ++y) {
      const bool room = y >= titleLegendTop && y < titleLegendTop + titleLegendRows;
      for (int x = 0; x < screenWidth; ++x) sheet.at(x, y) = room ? 0 : spriteSheetIndex(x, y);
    }
    writeFile(data / "da5.dat", wholeScreenPicture(sheet.pixels));
    return sheet;
  }
};

IndexedImage dumpOf(const Screen& screen) {
  IndexedImage image{screenWidth, screenHeight, {screen.pixels.begin(), screen.pixels.end()}, {}};
  for (const Rgb6& c : screen.palette) image.palette.push_back(widened(c));
  return image;
}

TEST_P(TitleLegend, ShowsTheControlsInForceAndEscEndsTheGameOnlyInTheModernOnes) {
  const Screen sheet = sheetWithRoom();
  std::vector<std::string> options{"--no-aspect", "--scale", "1", "--record",
                                   (start / "keys.rec").string()};
  options.insert(options.end(), GetParam().options.begin(), GetParam().options.end());
  auto game = launch(options);
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  // The legend of this style is on what the window shows; the other style's is not.
  const IndexedImage shown = dumpOf(captionedTitle(sheet, GetParam().style));
  ASSERT_TRUE(waitUntilShown(window, shown, 1));
  const KeyStyle other =
      GetParam().style == KeyStyle::modern ? KeyStyle::classic : KeyStyle::modern;
  EXPECT_FALSE(showsScaled(display.capture(window), dumpOf(captionedTitle(sheet, other)), 1));

  display.type(window, "Escape");
  if (GetParam().escapeQuits) {
    EXPECT_EQ(game->waitFor(milliseconds(3000)), 0) << game->err();
    EXPECT_EQ(recordedKeys(start / "keys.rec"), std::vector<std::string>{});
    return;
  }
  // The title's answer, which the game never sees: the game plays on, then to its question.
  EXPECT_FALSE(game->waitFor(milliseconds(1000))) << "Esc is a key of the game's";
  ASSERT_TRUE(waitUntilShown(window, promptScreen(), 1));
  display.type(window, "n");
  ASSERT_EQ(game->waitFor(milliseconds(10000)), 0) << game->err();
  EXPECT_EQ(recordedKeys(start / "keys.rec"), std::vector<std::string>{"n"});
}

INSTANTIATE_TEST_SUITE_P(
    Styles, TitleLegend,
    ::testing::Values(LegendCase{"Modern", {}, KeyStyle::modern, true},
                      LegendCase{"Classic", {"--classic-keys"}, KeyStyle::classic, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct QuestionCase {
  const char* name;
  std::vector<std::string> options;
  std::string typed;       // at the question, in xdotool's names
  std::string thenInPlay;  // once the game has gone on, if it has
  std::vector<std::string> recorded;
};

void PrintTo(const QuestionCase& c, std::ostream* out) {
  *out << c.name;
}

class AtTheQuestion : public WindowTest, public ::testing::WithParamInterface<QuestionCase> {};

TEST_P(AtTheQuestion, KeysTypeTheTextsOfTheirStyle) {
  std::vector<std::string> options{"--no-title", "--no-aspect", "--scale",
                                   "1",          "--record",    (start / "keys.rec").string()};
  options.insert(options.end(), GetParam().options.begin(), GetParam().options.end());
  auto game = launch(options);
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  // At the prompt every key is taken by a poll and recorded as the text it typed.
  ASSERT_TRUE(waitUntilShown(window, promptScreen(), 1));
  display.type(window, GetParam().typed);
  if (!GetParam().thenInPlay.empty()) {
    EXPECT_FALSE(game->waitFor(milliseconds(1000))) << "the game went on";
    display.type(window, GetParam().thenInPlay);
  }
  ASSERT_EQ(game->waitFor(milliseconds(5000)), 0) << game->err();
  EXPECT_EQ(recordedKeys(start / "keys.rec"), GetParam().recorded);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, AtTheQuestion,
    ::testing::Values(
        // Y plays again, as J does; then Esc ends the game in the middle of play.
        QuestionCase{"ModernYPlaysAgainAndEscQuitsInPlay", {}, "y", "Escape", {"J"}},
        QuestionCase{"ModernShiftYPlaysAgain", {}, "shift+y", "F10", {"J"}},
        QuestionCase{"ModernEscQuitsAtTheQuestion", {}, "Escape", "", {}},
        // The old texts: the game ignores them and waits for its own answer.
        QuestionCase{"ClassicOldTexts",
                     {"--classic-keys"},
                     "y shift+y Escape F11 F11 n",
                     "",
                     {"y", "Y", "esc", "n"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrum::test_support
