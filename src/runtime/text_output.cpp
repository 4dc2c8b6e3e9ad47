// Drawing characters from the game's own font at the text cursor.
#include "runtime/text_output.h"

#include <algorithm>
#include <cstring>

#include "runtime/font.h"
#include "runtime/run_time_error.h"

namespace kestrum {
namespace {

void scrollUpOneRow(Screen& screen) {
  constexpr int rowBytes = 8 * screenWidth;
  std::memmove(screen.pixels.data(), screen.pixels.data() + rowBytes, pixelCount - rowBytes);
  std::fill(screen.pixels.end() - rowBytes, screen.pixels.end(), std::uint8_t{0});
}

void lineFeed(Screen& screen) {
  if (screen.cursor.row < textRows) {
    ++screen.cursor.row;
  } else {
    scrollUpOneRow(screen);
  }
}

}  // namespace

void drawCharacter(Screen& screen, unsigned char code) {
  const Glyph& glyph = glyphFor(code);
  const int left = 8 * (screen.cursor.column - 1);
  const int top = 8 * (screen.cursor.row - 1);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const bool set = (glyph[y] >> (7 - x)) & 1;
      screen.at(left + x, top + y) = set ? screen.foreground : 0;
    }
  }
}

void setCursorRow(Screen& screen, int row, Here where) {
  // Refused rather than moved to the nearest row: the game only ever asks for row 17.
  if (row < 1 || row > textRows) raise(ErrorCode::illegalFunctionCall, where);
  screen.cursor.row = row;
}

void printLine(Screen& screen, std::string_view text) {
  // Texts longer than the row are never printed by the game; they wrap like console text.
  for (unsigned char c : text) {
    if (screen.cursor.column > textColumns) {
      screen.cursor.column = 1;
      lineFeed(screen);
    }
    drawCharacter(screen, c);
    ++screen.cursor.column;
  }
  screen.cursor.column = 1;
  lineFeed(screen);
}

void writeConsoleText(Screen& screen, std::string_view text) {
  for (unsigned char c : text) {
    if (c == '\r') {
      screen.cursor.column = 1;
    } else if (c == '\n') {
      lineFeed(screen);
    } else {
      if (screen.cursor.column > textColumns) {
        screen.cursor.column = 1;
        lineFeed(screen);
      }
      drawCharacter(screen, c);
      ++screen.cursor.column;
    }
  }
}

}  // namespace kestrum
