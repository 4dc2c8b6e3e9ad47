// Points, sprites and palette entries, written straight into the pixel memory.
#include "runtime/graphics.h"

#include <algorithm>
#include <cstring>

#include "runtime/conversions.h"
#include "runtime/run_time_error.h"
#include "runtime/standard_palette.h"

namespace kestrum {
namespace {

// Sprite rows are a few dozen bytes. For a memcpy of such a length the compiler emits a block
// move, which takes longer to start than eight-byte moves take to finish the row.
void copyRow(std::uint8_t* out, const std::uint8_t* in, int count) {
  if (count < 8) {
    for (int i = 0; i < count; ++i) out[i] = in[i];
    return;
  }
  auto copyEight = [&](int at) {
    std::uint64_t word;
    std::memcpy(&word, in + at, sizeof word);
    std::memcpy(out + at, &word, sizeof word);
  };
  for (int at = 0; at + 8 < count; at += 8) copyEight(at);
  copyEight(count - 8);  // the last eight, overlapping what is already copied
}

bool onScreen(int column, int row) {
  return column >= 0 && column < screenWidth && row >= 0 && row < screenHeight;
}

void plot(Screen& screen, float column, float row, std::uint8_t colour, const Here& where) {
  const int x = toInteger16(column, where);
  const int y = toInteger16(row, where);
  if (onScreen(x, y)) screen.at(x, y) = colour;
}

}  // namespace

void resetGraphicsMode(Screen& screen) {
  screen.mode = DisplayMode::graphics;
  screen.pixels.fill(0);
  screen.palette = standardPalette();
  screen.foreground = 15;
  screen.background = 0;
  screen.cursor = {};
}

void clearGraphicsScreen(Screen& screen) {
  screen.pixels.fill(screen.background);
  screen.cursor = {};
}

void plotPoint(Screen& screen, float column, float row, Here where) {
  plot(screen, column, row, screen.foreground, where);
}

void plotPoint(Screen& screen, float column, float row, std::int16_t colour, Here where) {
  // A colour is a palette index: one outside 0 to 255, never asked for, is refused rather than
  // cut to its low 8 bits.
  if (colour < 0 || colour > 255) raise(ErrorCode::illegalFunctionCall, where);
  plot(screen, column, row, static_cast<std::uint8_t>(colour), where);
}

void captureSprite(const Screen& screen, Sprite& sprite, std::int16_t column1, std::int16_t row1,
                   std::int16_t column2, std::int16_t row2, Here where) {
  const int left = std::min(column1, column2);
  const int right = std::max(column1, column2);
  const int top = std::min(row1, row2);
  const int bottom = std::max(row1, row2);
  const int width = right - left + 1;
  const int height = bottom - top + 1;
  // Rectangles reaching outside the screen are refused like oversized ones: the game never asks
  // for one, and reading past the pixel memory is not an option.
  if (!onScreen(left, top) || !onScreen(right, bottom))
    raise(ErrorCode::illegalFunctionCall, where);
  if (Sprite::headerSize + static_cast<std::size_t>(width) * height > sprite.capacity()) {
    raise(ErrorCode::illegalFunctionCall, where);
  }
  sprite.setWord(0, static_cast<std::uint16_t>(8 * width));
  sprite.setWord(2, static_cast<std::uint16_t>(height));
  std::uint8_t* out = sprite.data() + Sprite::headerSize;
  for (int y = top; y <= bottom; ++y, out += width) {
    std::memcpy(out, &screen.pixels[y * screenWidth + left], width);
  }
}

void drawSprite(Screen& screen, const Sprite& sprite, float column, float row, std::int16_t action,
                Here where) {
  const int x = toInteger16(column, where);
  const int y = toInteger16(row, where);
  const int width = sprite.width();
  const int height = sprite.height();
  // Only replacing (3) is drawn: the other actions are never asked for.
  if (action != 3) raise(ErrorCode::illegalFunctionCall, where);
  if (x < 0 || y < 0 || x + width - 1 >= screenWidth || y + height - 1 >= screenHeight ||
      Sprite::headerSize + static_cast<std::size_t>(width) * height > sprite.capacity()) {
    raise(ErrorCode::illegalFunctionCall, where);
  }
  const std::uint8_t* in = sprite.data() + Sprite::headerSize;
  std::uint8_t* out = &screen.pixels[y * screenWidth + x];
  for (int i = 0; i < height; ++i, in += width, out += screenWidth) copyRow(out, in, width);
}

void setPaletteEntry(Screen& screen, std::int16_t attribute, std::int32_t colour, Here where) {
  const auto value = static_cast<std::uint32_t>(colour);
  const std::uint8_t red = value & 0xFF;
  const std::uint8_t green = (value >> 8) & 0xFF;
  const std::uint8_t blue = (value >> 16) & 0xFF;
  if (red > 63 || green > 63 || blue > 63 || (value >> 24) != 0 || attribute < 0 ||
      attribute > 255) {
    raise(ErrorCode::illegalFunctionCall, where);
  }
  screen.palette[attribute] = {red, green, blue};
}

}  // namespace kestrum
