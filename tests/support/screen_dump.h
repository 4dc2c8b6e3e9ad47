// Screen dumps read back, and the colours a 6-bit palette shows as.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <vector>

#include "png/png_image.h"
#include "runtime/screen.h"

namespace kestrum::test_support {

// A dump's pixels and its 8-bit palette; throws when the file is no indexed PNG.
IndexedImage readDump(const std::filesystem::path& path);

// The colours of the palette widened to 8 bits, as dumps and windows show them.
Rgb8 widened(const Rgb6& colour);
std::vector<Rgb8> widened(const Palette& palette);

// The dump shows exactly these pixels.
::testing::AssertionResult sameScreen(const IndexedImage& dump, const PixelMemory& expected);
// The dump's palette is exactly this one, widened to 8 bits.
::testing::AssertionResult samePalette(const IndexedImage& dump, const Palette& expected);

}  // namespace kestrum::test_support

namespace kestrum {

// A colour in a test's failure message as its three levels.
inline void PrintTo(const Rgb8& colour, std::ostream* out) {
  *out << int{colour.red} << "," << int{colour.green} << "," << int{colour.blue};
}

}  // namespace kestrum
