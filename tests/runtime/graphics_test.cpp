// Points, sprites and palette entries on the graphics screen.
#include "runtime/graphics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <utility>

#include "runtime/run_time_error.h"
#include "runtime/standard_palette.h"

namespace kestrum {
namespace {

// Fails the test unless `action` raises run-time error `code`.
template <typename Action>
void expectError(ErrorCode code, Action action) {
  // Reaching the line after the call means nothing was thrown, so it records a failure. An
  // exception of another type is not caught here and fails the test through the framework.
  try {
    action();
    ADD_FAILURE() << "no run-time error raised";
  } catch (const RunTimeError& error) {
    // A wrong code is a non-fatal failure, so a caller that loops over several bad inputs still
    // tries the rest.
    EXPECT_EQ(error.code(), code);
  }
}

Screen graphicsScreen() {
  Screen screen;
  // The tests rely on what this call sets: pixels of 0, foreground 15, background 0 and the
  // standard palette.
  resetGraphicsMode(screen);
  return screen;
}

// A screen whose every pixel tells where it is, so that copies from the wrong place show.
Screen patternedScreen() {
  // The value is 7x + 13y modulo 256. One column to the right adds 7 and one row down adds 13, so
  // a copy that is off by one in either direction gives different bytes. Pixel (38, 90) holds 266
  // + 1170 = 1436, which wraps to 156.
  Screen screen = graphicsScreen();
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x)
      screen.at(x, y) = static_cast<std::uint8_t>(x * 7 + y * 13);
  }
  return screen;
}

// Must use the same formula as patternedScreen, because the sprite tests take their expected bytes
// from here.
std::uint8_t pattern(int x, int y) {
  return static_cast<std::uint8_t>(x * 7 + y * 13);
}

// ---- plotPoint ----

struct PlotCase {
  float column, row;
  std::optional<std::pair<int, int>> pixel;  // where the point lands; none when skipped
};

class PlotPoint : public ::testing::TestWithParam<PlotCase> {};

// The whole pixel memory is compared with a copy changed in at most one place, so a point that
// lands right but also touches another pixel fails. For a skipped point the copy stays unchanged.
TEST_P(PlotPoint, RoundsTiesToEvenAndSkipsPointsOffTheScreen) {
  const PlotCase& c = GetParam();
  Screen screen = graphicsScreen();
  const PixelMemory before = screen.pixels;
  plotPoint(screen, c.column, c.row, 7);
  PixelMemory expected = before;
  // Pixels are stored row by row, so the row is multiplied by the width: (319, 199) is index 199 *
  // 320 + 319 = 63999, the last one.
  if (c.pixel) expected[c.pixel->second * screenWidth + c.pixel->first] = 7;
  EXPECT_TRUE(screen.pixels == expected) << "point (" << c.column << ", " << c.row << ")";
}

// The halves tell rounding to even from rounding up: 0.5 goes to 0 and 2.5 to 2, where rounding up
// would give 1 and 3. The values 2.49 and 2.51 show that the rule for ties applies to exact halves
// alone.
INSTANTIATE_TEST_SUITE_P(
    Rounding, PlotPoint,
    ::testing::Values(PlotCase{0.5f, 10, std::pair{0, 10}}, PlotCase{1.5f, 10, std::pair{2, 10}},
                      PlotCase{2.5f, 10, std::pair{2, 10}}, PlotCase{3.5f, 10, std::pair{4, 10}},
                      PlotCase{2.49f, 10, std::pair{2, 10}}, PlotCase{2.51f, 10, std::pair{3, 10}},
                      PlotCase{10, 0.5f, std::pair{10, 0}}, PlotCase{10, 1.5f, std::pair{10, 2}},
                      // -0.5 rounds to 0, which is on the screen.
                      PlotCase{-0.5f, 10, std::pair{0, 10}},
                      PlotCase{318.5f, 10, std::pair{318, 10}},
                      PlotCase{319, 199, std::pair{319, 199}}, PlotCase{0, 0, std::pair{0, 0}}));

// Rounding comes before the check against the edges: 319.5 becomes the even 320 and 199.5 becomes
// 200, both just outside, and -0.51 becomes -1. The pairs at -32768 and 32767 still fit in sixteen
// bits, so they are skipped without an error.
INSTANTIATE_TEST_SUITE_P(
    OffScreen, PlotPoint,
    ::testing::Values(PlotCase{320, 10, std::nullopt}, PlotCase{-1, 10, std::nullopt},
                      PlotCase{10, 200, std::nullopt}, PlotCase{10, -1, std::nullopt},
                      PlotCase{319.5f, 10, std::nullopt}, PlotCase{10, 199.5f, std::nullopt},
                      PlotCase{-0.51f, 10, std::nullopt}, PlotCase{-32768, -32768, std::nullopt},
                      PlotCase{32767, 32767, std::nullopt}));

// The colour argument is optional. Two plots with a colour are followed by one without, which
// would show if either had replaced the foreground.
TEST(PlotPointColour, GivenColourLeavesTheForegroundAlone) {
  Screen screen = graphicsScreen();
  plotPoint(screen, 5, 5, 0);
  plotPoint(screen, 6, 5, 200);
  plotPoint(screen, 7, 5);
  // Had the plot with 200 been remembered, the foreground would be 200 here and so would pixel (7,
  // 5).
  EXPECT_EQ(screen.foreground, 15);
  EXPECT_EQ(screen.at(6, 5), 200);
  EXPECT_EQ(screen.at(7, 5), 15);

  // The foreground is changed directly on the screen to show that the default colour is read at
  // the time of the call.
  screen.foreground = 3;
  plotPoint(screen, 8, 5);
  EXPECT_EQ(screen.at(8, 5), 3);
}

// Being off the screen and being out of range are different outcomes: column 32767 is skipped
// quietly, while 32768 raises overflow.
TEST(PlotPointColour, CoordinateBeyondSixteenBitsIsAnOverflow) {
  Screen screen = graphicsScreen();
  const PixelMemory before = screen.pixels;
  expectError(ErrorCode::overflow, [&] { plotPoint(screen, 32768, 10); });
  // The row is checked as well as the column, also when a colour is given.
  expectError(ErrorCode::overflow, [&] { plotPoint(screen, 10, -40000, 4); });
  EXPECT_TRUE(screen.pixels == before);
}

// ---- captureSprite ----

TEST(CaptureSprite, CornersInAnyOrderGiveThePlayerRectangle) {
  // The corners are inclusive, so columns 38 to 90 make a width of 53 and rows 90 to 109 a height
  // of 20. The capacity of 1064 is a header of 4 bytes plus 53 * 20 = 1060 pixels.
  const Screen screen = patternedScreen();
  using Corner = std::pair<std::int16_t, std::int16_t>;
  const Corner a{38, 90}, b{90, 109};
  // The last two orders name the other diagonal. Swapping the two corners as a whole would not
  // sort them, so columns and rows have to be ordered separately.
  const std::pair<Corner, Corner> orders[] = {
      {a, b}, {b, a}, {{38, 109}, {90, 90}}, {{90, 90}, {38, 109}}};
  for (const auto& [first, second] : orders) {
    Sprite sprite(1064);
    captureSprite(screen, sprite, first.first, first.second, second.first, second.second);
    // The first header word holds the width times 8, here 53 * 8 = 424, and the second, at byte 2,
    // holds the plain height.
    EXPECT_EQ(sprite.word(0), 424);
    EXPECT_EQ(sprite.word(2), 20);
    EXPECT_EQ(sprite.width(), 53);
    EXPECT_EQ(sprite.height(), 20);
    for (int i = 0; i < 20; ++i) {
      for (int j = 0; j < 53; ++j) {
        // Pixels follow the header row by row without padding, so the last one is at 4 + 19 * 53 +
        // 52 = 1063. The assertion stops at the first wrong byte instead of reporting up to 1060
        // of them.
        ASSERT_EQ(sprite.data()[4 + i * 53 + j], pattern(38 + j, 90 + i))
            << "row " << i << " column " << j << " from corners (" << first.first << ", "
            << first.second << ") and (" << second.first << ", " << second.second << ")";
      }
    }
  }
}

TEST(CaptureSprite, WritesOnlyItsOwnBytesAndLeavesTheScreen) {
  const Screen screen = patternedScreen();
  Sprite sprite(100);
  // The filler marks the bytes that the capture must not touch.
  std::memset(sprite.data(), 0xEE, sprite.capacity());
  captureSprite(screen, sprite, 300, 198, 301, 199);  // 2 x 2 in the bottom right corner
  // Header words are stored low byte first: 2 pixels * 8 = 16 gives the bytes 16, 0, and the
  // height gives 2, 0. The four pixels follow, upper row first.
  const std::uint8_t expected[] = {
      16, 0, 2, 0, pattern(300, 198), pattern(301, 198), pattern(300, 199), pattern(301, 199)};
  EXPECT_EQ(std::memcmp(sprite.data(), expected, sizeof expected), 0);
  // The capture uses 8 of the 100 bytes, so bytes 8 to 99 must still hold the filler.
  for (std::size_t i = sizeof expected; i < sprite.capacity(); ++i) {
    ASSERT_EQ(sprite.data()[i], 0xEE) << "byte " << i;
  }
  EXPECT_TRUE(screen.pixels == patternedScreen().pixels);
}

// The smallest and the largest rectangle: equal corners still give one pixel, and opposite screen
// corners give a sprite of 320 * 8 = 2560 by 200.
TEST(CaptureSprite, OnePixelAndWholeScreen) {
  const Screen screen = patternedScreen();
  Sprite one(5);
  captureSprite(screen, one, 17, 33, 17, 33);
  EXPECT_EQ(one.word(0), 8);
  EXPECT_EQ(one.word(2), 1);
  EXPECT_EQ(one.data()[4], pattern(17, 33));

  Sprite whole(4 + pixelCount);
  captureSprite(screen, whole, 319, 199, 0, 0);
  EXPECT_EQ(whole.word(0), 2560);
  EXPECT_EQ(whole.word(2), 200);
  // A full-width sprite has the same row layout as the screen, so one block comparison covers its
  // pixels.
  EXPECT_EQ(std::memcmp(whole.data() + 4, screen.pixels.data(), pixelCount), 0);
}

TEST(CaptureSprite, TooSmallCapacityIsError5AndLeavesTheSprite) {
  const Screen screen = patternedScreen();
  Sprite sprite(1063);  // one byte short of the player rectangle
  // Distinct neighbouring bytes make a partial write visible, including one that reaches no
  // further than the header. The capacity therefore has to be checked before anything is stored.
  for (std::size_t i = 0; i < sprite.capacity(); ++i)
    sprite.data()[i] = static_cast<std::uint8_t>(i);
  Sprite before = sprite;
  expectError(ErrorCode::illegalFunctionCall,
              [&] { captureSprite(screen, sprite, 90, 109, 38, 90); });
  EXPECT_EQ(std::memcmp(sprite.data(), before.data(), sprite.capacity()), 0);

  Sprite exact(1064);
  captureSprite(screen, exact, 90, 109, 38, 90);  // the exact size fits
  EXPECT_EQ(exact.word(0), 424);
}

TEST(CaptureSprite, RectangleReachingOffTheScreenIsRefused) {
  const Screen screen = patternedScreen();
  // The largest rectangle below needs 4 + 7 * 6 = 46 bytes, so capacity cannot be the reason for
  // the refusals.
  Sprite sprite(8004);
  const Sprite before = sprite;
  // The cases cross the right, left, bottom and top edge in turn, the first three by a single
  // pixel. A capture is refused whole, not clipped.
  const int corners[][4] = {{315, 0, 320, 5}, {-1, 0, 5, 5}, {0, 195, 5, 200}, {0, -3, 4, 4}};
  for (const auto& c : corners) {
    expectError(ErrorCode::illegalFunctionCall, [&] {
      captureSprite(screen, sprite, static_cast<std::int16_t>(c[0]),
                    static_cast<std::int16_t>(c[1]), static_cast<std::int16_t>(c[2]),
                    static_cast<std::int16_t>(c[3]));
    });
  }
  EXPECT_EQ(std::memcmp(sprite.data(), before.data(), sprite.capacity()), 0);
}

// ---- drawSprite ----

// A 16 x 4 sprite whose pixels are 0 on its first column and row-dependent elsewhere.
Sprite sixteenByFour() {
  // The sprite is built with captureSprite, so the drawing tests also depend on the capture
  // working. Apart from the zero column its colours run from 101 to 100 + 48 + 15 = 163.
  Screen source = graphicsScreen();
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 16; ++x)
      source.at(x, y) = x == 0 ? 0 : static_cast<std::uint8_t>(100 + 16 * y + x);
  }
  Sprite sprite(4 + 64);
  captureSprite(source, sprite, 0, 0, 15, 3);
  return sprite;
}

TEST(DrawSprite, ReplacesTheRectangleColourZeroIncludedAndNothingElse) {
  const Sprite sprite = sixteenByFour();
  Screen screen = graphicsScreen();
  // Colour 9 does not occur in the sprite, so a drawn 0 can be told from a pixel that was left
  // alone.
  screen.pixels.fill(9);
  // Column 304 puts the 16 pixels at 304 to 319, flush with the right edge, where a row one pixel
  // too long would spill into the next row.
  drawSprite(screen, sprite, 304, 50, 3);
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      const bool inside = x >= 304 && y >= 50 && y < 54;
      // Inside the rectangle this repeats the formula of sixteenByFour relative to (304, 50): the
      // pixel at (319, 53) must be 100 + 48 + 15 = 163.
      const int expected = !inside ? 9 : x == 304 ? 0 : 100 + 16 * (y - 50) + (x - 304);
      ASSERT_EQ(screen.at(x, y), expected) << "pixel (" << x << ", " << y << ")";
    }
  }
}

struct DrawCase {
  float column, row;
  bool fits;
};

class DrawSpritePlace : public ::testing::TestWithParam<DrawCase> {};

// Unlike a point, which is skipped off the screen, a sprite that does not fit raises an error, and
// no part of it may be drawn.
TEST_P(DrawSpritePlace, DrawsOnlyWhenWhollyOnTheScreen) {
  const DrawCase& c = GetParam();
  const Sprite sprite = sixteenByFour();
  Screen screen = graphicsScreen();
  screen.pixels.fill(9);
  if (c.fits) {
    drawSprite(screen, sprite, c.column, c.row, 3);
    // In the default rounding mode nearbyint sends ties to even, which is the rule expected of
    // drawSprite: 304.5 and 196.5 become 304 and 196.
    const int x = static_cast<int>(std::nearbyint(c.column));
    const int y = static_cast<int>(std::nearbyint(c.row));
    EXPECT_EQ(screen.at(x + 15, y + 3), 100 + 48 + 15);
    EXPECT_EQ(screen.at(x, y), 0);
  } else {
    expectError(ErrorCode::illegalFunctionCall,
                [&] { drawSprite(screen, sprite, c.column, c.row, 3); });
    for (std::uint8_t p : screen.pixels) ASSERT_EQ(p, 9);
  }
}

// The last place that fits is column 320 - 16 = 304 and row 200 - 4 = 196. One more in either
// direction fails, and so does 305.5, which rounds to 306.
INSTANTIATE_TEST_SUITE_P(Places, DrawSpritePlace,
                         ::testing::Values(DrawCase{304, 50, true}, DrawCase{305, 50, false},
                                           DrawCase{-1, 50, false}, DrawCase{0, 0, true},
                                           DrawCase{0, 196, true}, DrawCase{0, 197, false},
                                           DrawCase{0, -1, false},
                                           DrawCase{304.5f, 196.5f, true},  // ties to even
                                           DrawCase{305.5f, 50, false}, DrawCase{-0.5f, 50, true},
                                           DrawCase{-0.51f, 50, false}, DrawCase{32767, 0, false}));

TEST(DrawSpriteAction, OnlyReplaceIsDrawn) {
  const Sprite sprite = sixteenByFour();
  Screen screen = graphicsScreen();
  const PixelMemory before = screen.pixels;
  // The sprite fits at (10, 10), so the action is the one reason for refusal. The other drawing
  // tests pass 3, the action that is accepted.
  for (const std::int16_t action : std::initializer_list<std::int16_t>{0, 1, 2, 4, -3}) {
    expectError(ErrorCode::illegalFunctionCall,
                [&] { drawSprite(screen, sprite, 10, 10, action); });
  }
  EXPECT_TRUE(screen.pixels == before);
}

TEST(DrawSpriteAction, HeaderClaimingMoreThanTheCapacityIsRefused) {
  Sprite sprite(4 + 16);
  // The header claims 128 / 8 = 16 columns and 4 rows, which needs 68 bytes while the sprite has
  // 20. Trusting it would read past the end of the data.
  sprite.setWord(0, 8 * 16);
  sprite.setWord(2, 4);  // 64 pixels claimed, 16 held
  Screen screen = graphicsScreen();
  const PixelMemory before = screen.pixels;
  expectError(ErrorCode::illegalFunctionCall, [&] { drawSprite(screen, sprite, 10, 10, 3); });
  EXPECT_TRUE(screen.pixels == before);
}

// ---- setPaletteEntry ----

struct PaletteCase {
  std::int32_t value;
  std::optional<Rgb6> colour;  // none: error 5
};

class SetPaletteEntry : public ::testing::TestWithParam<PaletteCase> {};

// Pixels are filled with 15, the same number as the entry being changed, to show that a palette
// change leaves the stored pixel values as they are.
TEST_P(SetPaletteEntry, SplitsRedGreenBlueOrRefuses) {
  const PaletteCase& c = GetParam();
  Screen screen = graphicsScreen();
  screen.pixels.fill(15);
  const Palette before = screen.palette;
  if (c.colour) {
    setPaletteEntry(screen, 15, c.value);
    // Comparing whole palettes also catches a change to a neighbouring entry.
    Palette expected = before;
    expected[15] = *c.colour;
    EXPECT_TRUE(screen.palette == expected);
  } else {
    expectError(ErrorCode::illegalFunctionCall, [&] { setPaletteEntry(screen, 15, c.value); });
    EXPECT_TRUE(screen.palette == before);
  }
  for (std::uint8_t p : screen.pixels) ASSERT_EQ(p, 15);
}

// A value is red + 256 * green + 65536 * blue with parts from 0 to 63, so 1 + 512 + 196608 =
// 197121 gives 1, 2, 3. A part of 64 is refused, as is a negative value or one with bits above the
// blue byte, even when its low parts would be valid.
INSTANTIATE_TEST_SUITE_P(
    Values, SetPaletteEntry,
    ::testing::Values(PaletteCase{63, Rgb6{63, 0, 0}}, PaletteCase{63 * 256, Rgb6{0, 63, 0}},
                      PaletteCase{63 * 65536, Rgb6{0, 0, 63}},
                      PaletteCase{63 + 256 * 63 + 65536 * 63, Rgb6{63, 63, 63}},
                      PaletteCase{0, Rgb6{0, 0, 0}},
                      PaletteCase{1 + 256 * 2 + 65536 * 3, Rgb6{1, 2, 3}},
                      PaletteCase{64, std::nullopt}, PaletteCase{64 * 256, std::nullopt},
                      PaletteCase{64 * 65536, std::nullopt}, PaletteCase{255, std::nullopt},
                      PaletteCase{1 << 24, std::nullopt}, PaletteCase{(1 << 24) | 63, std::nullopt},
                      PaletteCase{0x40000000, std::nullopt},
                      PaletteCase{static_cast<std::int32_t>(0x80000000u), std::nullopt},
                      PaletteCase{-1, std::nullopt}));

TEST(SetPaletteEntryAttribute, EveryAttributeAndNoneOutside) {
  Screen screen = graphicsScreen();
  // The remainder keeps red within 0 to 63, so entry 200 gets 200 % 64 = 8.
  for (int a = 0; a < 256; ++a) setPaletteEntry(screen, static_cast<std::int16_t>(a), a % 64);
  for (int a = 0; a < 256; ++a)
    EXPECT_EQ(screen.palette[a], (Rgb6{static_cast<std::uint8_t>(a % 64), 0, 0}));
  const Palette before = screen.palette;
  // Cut down to a byte, 256 and -1 would become entries 0 and 255. Those hold red 0 and 63, so a
  // write of 1 to either would show in the comparison.
  expectError(ErrorCode::illegalFunctionCall, [&] { setPaletteEntry(screen, 256, 1); });
  expectError(ErrorCode::illegalFunctionCall, [&] { setPaletteEntry(screen, -1, 1); });
  EXPECT_TRUE(screen.palette == before);
}

// ---- the mode's defaults ----

TEST(GraphicsDefaults, ResetGivesBlackPixelsStandardPaletteAndHome) {
  Screen screen;
  // The fields start with values that differ from the defaults, so one that the reset forgets is
  // noticed.
  screen.pixels.fill(77);
  screen.foreground = 2;
  screen.background = 5;
  screen.cursor = {12, 30};
  screen.memorySegment = 0x1234;
  resetGraphicsMode(screen);
  EXPECT_EQ(screen.mode, DisplayMode::graphics);
  for (std::uint8_t p : screen.pixels) ASSERT_EQ(p, 0);
  EXPECT_TRUE(screen.palette == standardPalette());
  EXPECT_EQ(screen.foreground, 15);
  EXPECT_EQ(screen.background, 0);
  EXPECT_EQ(screen.cursor, (TextCursor{1, 1}));
  // The memory segment is the exception: it is not part of the mode's defaults and survives the
  // reset.
  EXPECT_EQ(screen.memorySegment, 0x1234);
}

TEST(GraphicsDefaults, ClearFillsWithTheBackgroundAndKeepsThePalette) {
  Screen screen = graphicsScreen();
  // Changing entry 0 separates the two meanings of black: clearing stores the background number 0
  // in the pixels, whatever colour the palette gives it.
  setPaletteEntry(screen, 0, 63);
  setPaletteEntry(screen, 200, 63 * 256);
  screen.pixels.fill(44);
  screen.cursor = {17, 9};
  const Palette before = screen.palette;
  clearGraphicsScreen(screen);
  for (std::uint8_t p : screen.pixels) ASSERT_EQ(p, 0);
  EXPECT_TRUE(screen.palette == before);
  EXPECT_EQ(screen.cursor, (TextCursor{1, 1}));

  // With background 0 a clear that always wrote zeros would pass, so a second background is tried.
  screen.background = 6;
  clearGraphicsScreen(screen);
  for (std::uint8_t p : screen.pixels) ASSERT_EQ(p, 6);
}

}  // namespace
}  // namespace kestrum
