// The pause's sign: written on a copy, readable in whatever palette the picture has.
#include "host/pause_sign.h"

#include <gtest/gtest.h>

#include <set>

namespace kestrum {
namespace {

// A picture of one colour, with a palette whose brightest entry is 200 and darkest 100.
Screen picture() {
  Screen screen;
  screen.pixels.fill(7);
  for (auto& entry : screen.palette) entry = {30, 30, 30};
  screen.palette[200] = {63, 63, 63};
  screen.palette[100] = {0, 0, 0};
  return screen;
}

std::set<std::uint8_t> coloursInRows(const Screen& screen, int top, int rows) {
  std::set<std::uint8_t> colours;
  for (int y = top; y < top + rows; ++y) {
    for (int x = 0; x < screenWidth; ++x) colours.insert(screen.at(x, y));
  }
  return colours;
}

TEST(PauseSign, IsWrittenOnACopyInThePalettesBrightestOverItsDarkest) {
  const Screen shown = picture();
  const Screen sign = pausedPicture(shown, false);
  EXPECT_EQ(shown.pixels, picture().pixels) << "the game's screen is left alone";
  EXPECT_EQ(sign.palette, shown.palette);
  EXPECT_EQ(coloursInRows(sign, 84, 32), (std::set<std::uint8_t>{100, 200}));
  EXPECT_EQ(coloursInRows(sign, 0, 84), std::set<std::uint8_t>{7}) << "above the band, untouched";
  EXPECT_EQ(coloursInRows(sign, 116, 84), std::set<std::uint8_t>{7}) << "below it too";
}

TEST(PauseSign, SaysHowToGoOnOnceThePlayerIsBack) {
  const Screen away = pausedPicture(picture(), false);
  const Screen back = pausedPicture(picture(), true);
  // The first line alike, the second only once back.
  EXPECT_EQ(coloursInRows(away, 102, 8), std::set<std::uint8_t>{100});
  EXPECT_EQ(coloursInRows(back, 102, 8), (std::set<std::uint8_t>{100, 200}));
  for (int y = 84; y < 100; ++y) {
    for (int x = 0; x < screenWidth; ++x) EXPECT_EQ(away.at(x, y), back.at(x, y));
  }
}

}  // namespace
}  // namespace kestrum
