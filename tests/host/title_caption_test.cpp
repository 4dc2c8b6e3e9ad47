// The title's legend: written on a copy of the title where the picture left room for it, and
// nowhere else.
#include "host/title_caption.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "runtime/font.h"

namespace kestrum {
namespace {

// A title with something drawn everywhere but the legend's rows.
Screen titleWithRoom() {
  Screen title;
  for (int y = 0; y < screenHeight; ++y) {
    if (y >= titleLegendTop && y < titleLegendTop + titleLegendRows) continue;
    for (int x = 0; x < screenWidth; ++x) title.at(x, y) = static_cast<std::uint8_t>(1 + x % 200);
  }
  return title;
}

// The text in one row of 8x8 cells, read back glyph by glyph; '?' for a cell no glyph matches.
std::string readRow(const Screen& screen, int top) {
  std::string text;
  for (int left = 0; left + 8 <= screenWidth; left += 4) {
    Glyph cell{};
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        if (screen.at(left + x, top + y) != 0) cell[y] |= static_cast<std::uint8_t>(0x80 >> x);
      }
    }
    if (cell == Glyph{}) continue;
    char found = '?';
    for (int code = 0x21; code < 0x7F; ++code) {
      if (glyphFor(static_cast<std::uint8_t>(code)) == cell) found = static_cast<char>(code);
    }
    // Half a cell off, a cell matches nothing: the glyphs stand on the 8-pixel grid from the
    // centred start, which is a multiple of 4.
    if (found == '?') continue;
    text += found;
    left += 4;
  }
  return text;
}

std::string withoutSpaces(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (c != ' ') kept += c;
  }
  return kept;
}

TEST(TitleCaption, WritesTheLegendOfTheStyleOnTheRowsLeftForIt) {
  const Screen title = titleWithRoom();
  for (const KeyStyle style : {KeyStyle::modern, KeyStyle::classic}) {
    const Screen shown = captionedTitle(title, style);
    const auto lines = titleLegend(style);
    ASSERT_LE(lines.size() * 8, static_cast<std::size_t>(titleLegendRows));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const int top = titleLegendLineTop(static_cast<int>(i), static_cast<int>(lines.size()));
      EXPECT_EQ(readRow(shown, top), withoutSpaces(lines[i]));
    }
    // The picture's own pixels stay, and the legend is in the standard palette's text colours.
    std::set<int> colours;
    for (int i = 0; i < pixelCount; ++i) {
      const int row = i / screenWidth;
      if (row < titleLegendTop || row >= titleLegendTop + titleLegendRows) {
        ASSERT_EQ(shown.pixels[i], title.pixels[i]) << "pixel " << i;
      } else if (shown.pixels[i] != 0) {
        colours.insert(shown.pixels[i]);
      }
    }
    EXPECT_EQ(colours, (std::set<int>{7, 14, 15}));
  }
  EXPECT_NE(captionedTitle(title, KeyStyle::modern).pixels,
            captionedTitle(title, KeyStyle::classic).pixels);
}

TEST(TitleCaption, ATitleAnsweredByATapSaysSoOnItsLastLine) {
  const Screen title = titleWithRoom();
  const Screen shown = captionedTitle(title, KeyStyle::modern, TitleStart::tap);
  const auto lines = titleLegend(KeyStyle::modern, TitleStart::tap);
  const int last = static_cast<int>(lines.size()) - 1;
  EXPECT_EQ(readRow(shown, titleLegendLineTop(last, last + 1)), withoutSpaces("Tap to play"));
  EXPECT_EQ(readRow(shown, titleLegendLineTop(0, last + 1)), withoutSpaces(lines[0]));
}

TEST(TitleCaption, LeavesAPictureWithSomethingOnThoseRowsAsItIs) {
  for (const int row : {titleLegendTop, titleLegendTop + titleLegendRows - 1}) {
    for (const int column : {0, 319}) {
      Screen title = titleWithRoom();
      title.at(column, row) = 9;
      const Screen shown = captionedTitle(title, KeyStyle::modern);
      EXPECT_EQ(shown.pixels, title.pixels) << "a pixel at (" << column << "," << row << ")";
    }
  }
  // The rows just outside are the picture's to use.
  Screen title = titleWithRoom();
  EXPECT_NE(captionedTitle(title, KeyStyle::modern).pixels, title.pixels);
}

}  // namespace
}  // namespace kestrum
