// Text on the graphics screen: the replay prompt's cells, console wrapping and scrolling.
#include "runtime/text_output.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/font.h"
#include "runtime/graphics.h"

namespace kestrum {
namespace {

// The value differs from colour 0 behind the text and from the inks 15 and 4 used here, so a pixel
// left alone can be told from one that was drawn.
constexpr std::uint8_t untouched = 9;

// The reset supplies the cursor at (1, 1) and foreground 15, which tests that set neither rely on.
Screen filledScreen() {
  Screen screen;
  resetGraphicsMode(screen);
  screen.pixels.fill(untouched);
  return screen;
}

// Whether text cell (row, column) shows `code` in colour `ink` on colour 0.
::testing::AssertionResult cellShows(const Screen& screen, int row, int column, char code,
                                     std::uint8_t ink = 15) {
  // Where char is signed, a code above 127 would be negative; the cast keeps it within 0 to 255.
  const Glyph& glyph = glyphFor(static_cast<std::uint8_t>(code));
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The highest bit of a glyph row is the leftmost pixel: x = 0 shifts by 7, x = 7 by 0.
      const bool lit = (glyph[y] >> (7 - x)) & 1;
      const int actual = screen.at(8 * (column - 1) + x, 8 * (row - 1) + y);
      // Unlit pixels must be 0 and not the old value, so this also checks that text overwrites the
      // background of its cell.
      if (actual != (lit ? ink : 0)) {
        return ::testing::AssertionFailure()
               << "cell (" << row << ", " << column << ") pixel (" << x << ", " << y << ") is "
               << actual << ", not '" << code << "'";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

bool cellIsAll(const Screen& screen, int row, int column, std::uint8_t value) {
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (screen.at(8 * (column - 1) + x, 8 * (row - 1) + y) != value) return false;
    }
  }
  return true;
}

TEST(PrintLine, ReplayPromptFillsRow17Columns1To24) {
  const std::string prompt = "Will du Play again (J/N)";
  Screen screen = filledScreen();
  screen.cursor = {3, 1};
  setCursorRow(screen, 17);
  printLine(screen, prompt);

  for (std::size_t i = 0; i < prompt.size(); ++i) {
    EXPECT_TRUE(cellShows(screen, 17, static_cast<int>(i) + 1, prompt[i]));
  }
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      // Cells count from 1 and are 8 pixels wide and high. Row 17 therefore starts at y = 8 * 16 =
      // 128 and ends at 135, and the 24 characters cover x from 0 to 191.
      const bool inPrompt = y >= 128 && y <= 135 && x <= 191;
      if (!inPrompt) {
        ASSERT_EQ(screen.at(x, y), untouched) << "pixel (" << x << ", " << y << ")";
      }
    }
  }
  EXPECT_EQ(screen.cursor, (TextCursor{18, 1}));
}

TEST(PrintLine, DrawsInTheForegroundColourAndTheNextLineFollows) {
  Screen screen = filledScreen();
  screen.foreground = 4;
  setCursorRow(screen, 17);
  printLine(screen, "Will du Play again (J/N)");
  printLine(screen, "Ok, ByE!");
  EXPECT_TRUE(cellShows(screen, 17, 1, 'W', 4));
  EXPECT_TRUE(cellShows(screen, 18, 1, 'O', 4));
  EXPECT_TRUE(cellShows(screen, 18, 8, '!', 4));
  // The text has eight characters, so column 9 is the first cell after it: the rest of the line is
  // not blanked.
  EXPECT_TRUE(cellIsAll(screen, 18, 9, untouched));
  EXPECT_EQ(screen.cursor, (TextCursor{19, 1}));
}

TEST(PrintLine, EmptyTextOnlyEndsTheLine) {
  Screen screen = filledScreen();
  // Starting at column 7 shows that the end of the line returns the cursor to column 1 as well as
  // moving it down.
  screen.cursor = {5, 7};
  printLine(screen, "");
  EXPECT_EQ(screen.cursor, (TextCursor{6, 1}));
  for (std::uint8_t p : screen.pixels) ASSERT_EQ(p, untouched);
}

TEST(SetCursorRow, KeepsTheColumn) {
  Screen screen = filledScreen();
  screen.cursor = {3, 7};
  setCursorRow(screen, 17);
  EXPECT_EQ(screen.cursor, (TextCursor{17, 7}));
}

TEST(ConsoleText, CarriageReturnAndLineFeedMoveTheCursor) {
  Screen screen = filledScreen();
  // After "ab" the cursor is at (1, 3). The line feed moves it to (2, 3), "cd" takes it to (2, 5),
  // the return and line feed to (3, 1), and X leaves it at (3, 2).
  writeConsoleText(screen, "ab\ncd\r\nX");
  EXPECT_TRUE(cellShows(screen, 1, 1, 'a'));
  EXPECT_TRUE(cellShows(screen, 1, 2, 'b'));
  EXPECT_TRUE(cellShows(screen, 2, 3, 'c'));  // a line feed alone keeps the column
  EXPECT_TRUE(cellShows(screen, 2, 4, 'd'));
  EXPECT_TRUE(cellShows(screen, 3, 1, 'X'));
  EXPECT_TRUE(cellIsAll(screen, 2, 1, untouched));
  EXPECT_EQ(screen.cursor, (TextCursor{3, 2}));
}

TEST(ConsoleText, WrapsAfterColumn40) {
  Screen screen = filledScreen();
  writeConsoleText(screen, std::string(40, 'A') + "B");
  EXPECT_TRUE(cellShows(screen, 1, 40, 'A'));
  EXPECT_TRUE(cellShows(screen, 2, 1, 'B'));
  EXPECT_TRUE(cellIsAll(screen, 2, 2, untouched));
  EXPECT_EQ(screen.cursor, (TextCursor{2, 2}));
}

TEST(ConsoleText, LineFeedOnTheLastRowScrollsEverythingUp) {
  Screen screen = filledScreen();
  screen.at(5, 8) = 77;      // text row 2
  screen.at(300, 199) = 78;  // text row 25
  screen.cursor = {25, 1};
  writeConsoleText(screen, "\nZ");
  // A scroll moves the picture up by one text row of 8 pixels, so y = 8 becomes 0 and y = 199
  // becomes 191.
  EXPECT_EQ(screen.at(5, 0), 77);
  EXPECT_EQ(screen.at(300, 191), 78);
  EXPECT_EQ(screen.cursor, (TextCursor{25, 2}));
  EXPECT_TRUE(cellShows(screen, 25, 1, 'Z'));
  // The row that scrolls in is filled with colour 0, not with the old pixels; column 1 is left out
  // because it holds the Z.
  for (int column = 2; column <= 40; ++column) EXPECT_TRUE(cellIsAll(screen, 25, column, 0));
}

TEST(ConsoleText, WrapOnTheLastRowScrolls) {
  Screen screen = filledScreen();
  screen.cursor = {25, 40};
  writeConsoleText(screen, "XY");
  // X was drawn on row 25, and the scroll caused by the wrap carried it up to row 24.
  EXPECT_TRUE(cellShows(screen, 24, 40, 'X'));
  EXPECT_TRUE(cellShows(screen, 25, 1, 'Y'));
  EXPECT_EQ(screen.cursor, (TextCursor{25, 2}));
}

}  // namespace
}  // namespace kestrum
