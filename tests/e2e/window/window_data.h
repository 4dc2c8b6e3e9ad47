// The small data set the window tests play, and comparisons of the window with screen dumps.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/window/x_display.h"
#include "runtime/screen.h"
#include "support/screen_dump.h"

namespace kestrum::test_support {

// Pictures that tell the steps of the game-over presentation apart: "da1.dat" all colour 1,
// "da2.dat" all colour 2, "da3.dat" a ramp over all 256 colours from left to right, "da4.dat"
// a pattern of every colour; and a palette file whose entries differ from the standard ones.
void writeDataSet(const std::filesystem::path& directory);

std::uint8_t rampIndex(int column);                  // "da3.dat"
std::uint8_t patternIndex(int column, int row);      // "da4.dat"
std::uint8_t spriteSheetIndex(int column, int row);  // "da5.dat"
const Palette& dataSetPalette();                     // what "da6.dat" loads

// Every pixel of the dump, scaled by a whole number, is in the window at (x0, y0) and on.
::testing::AssertionResult showsScaled(const RgbImage& window, const IndexedImage& dump, int scale,
                                       int x0 = 0, int y0 = 0);

// The screen at a poll of a headless run with this key script.
IndexedImage headlessScreenAt(const std::filesystem::path& data, const std::string& keys,
                              std::uint64_t poll);

}  // namespace kestrum::test_support
