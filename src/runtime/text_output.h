// Text on the graphics screen: 8x8 glyphs in the cells of a 40 x 25 grid.
#pragma once

#include <string_view>

#include "runtime/here.h"
#include "runtime/screen.h"

namespace kestrum {

// Draws one character in the cursor's cell: glyph in the foreground colour, the rest colour 0.
void drawCharacter(Screen& screen, unsigned char code);

// Rows 1 to 25; any other row, which the game never asks for, fails with error 5.
void setCursorRow(Screen& screen, int row, Here where = Here::current());

// Prints the text from the cursor and ends the line.
void printLine(Screen& screen, std::string_view text);

// Console output as the error report writes it over the picture: carriage return and line feed
// move the cursor, long lines wrap at column 40, and a line feed on the last row scrolls.
void writeConsoleText(Screen& screen, std::string_view text);

}  // namespace kestrum
