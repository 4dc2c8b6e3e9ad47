// The font's glyphs, pixel by pixel, on a host's copy of the screen.
#include "host/screen_text.h"

#include <algorithm>

#include "runtime/font.h"

namespace kestrum {
namespace {

constexpr int cell = 8;  // the font's glyphs, in pixels square

}  // namespace

void writeCentredLine(Screen& screen, std::string_view text, int top, std::uint8_t colour) {
  const int width = static_cast<int>(text.size()) * cell;
  int left = (screenWidth - std::min(width, screenWidth)) / 2;
  for (const char character : text) {
    if (left + cell > screenWidth) return;
    const Glyph& glyph = glyphFor(static_cast<std::uint8_t>(character));
    for (int y = 0; y < cell; ++y) {
      for (int x = 0; x < cell; ++x) {
        if ((glyph[y] >> (7 - x)) & 1) screen.at(left + x, top + y) = colour;
      }
    }
    left += cell;
  }
}

}  // namespace kestrum
