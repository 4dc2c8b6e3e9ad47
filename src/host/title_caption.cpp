// The title's legend, written on a copy of the title: the game's own screen is left alone.
#include "host/title_caption.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/screen_text.h"

namespace kestrum {
namespace {

constexpr int cell = 8;  // the font's glyphs, in pixels square
constexpr std::uint8_t white = 15;
constexpr std::uint8_t lightGrey = 7;
constexpr std::uint8_t yellow = 14;

bool bandIsEmpty(const Screen& title) {
  constexpr std::ptrdiff_t first = std::ptrdiff_t{titleLegendTop} * screenWidth;
  constexpr std::ptrdiff_t count = std::ptrdiff_t{titleLegendRows} * screenWidth;
  const auto begin = title.pixels.begin() + first;
  return std::all_of(begin, begin + count, [](std::uint8_t pixel) { return pixel == 0; });
}

}  // namespace

Screen captionedTitle(const Screen& title, KeyStyle style, TitleStart start) {
  if (!bandIsEmpty(title)) return title;
  Screen shown = title;
  const auto lines = titleLegend(style, start);
  const int count = std::min(static_cast<int>(lines.size()), titleLegendRows / cell);
  for (int i = 0; i < count; ++i) {
    // The keys in white, the note on sound in grey, the way to start in yellow.
    const std::uint8_t colour = i == count - 1 ? yellow : i == count - 2 ? lightGrey : white;
    writeCentredLine(shown, lines[static_cast<std::size_t>(i)], titleLegendLineTop(i, count),
                     colour);
  }
  return shown;
}

int titleLegendLineTop(int line, int lines) {
  return titleLegendTop + line * (titleLegendRows / std::max(lines, 1));
}

}  // namespace kestrum
