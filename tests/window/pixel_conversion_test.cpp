// The window's pixels: each palette entry as opaque ARGB, each pixel through the table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "window/pixel_conversion.h"

namespace kestrum {
namespace {

// A palette entry with levels from 0 to 63 in each channel, and the 32-bit colour it must become.
struct ColourCase {
  Rgb6 level;
  std::uint32_t argb;
};

class ArgbColour : public ::testing::TestWithParam<ColourCase> {};

// Shifting a level left by two bits would leave 63 at 252, so full white also checks that the
// range is stretched to 255.
TEST_P(ArgbColour, WidensEachLevelAndIsOpaque) {
  Palette palette{};
  palette[200] = GetParam().level;
  const ArgbColours colours = argbColours(palette);
  EXPECT_EQ(colours[200], GetParam().argb) << std::hex << colours[200];
  // The untouched neighbour must be opaque black, which shows that alpha is set for every such
  // entry and that entry 200 did not spill over.
  EXPECT_EQ(colours[199], 0xFF000000u);
}

INSTANTIATE_TEST_SUITE_P(Levels, ArgbColour,
                         ::testing::Values(ColourCase{{0, 0, 0}, 0xFF000000u},
                                           ColourCase{{63, 63, 63}, 0xFFFFFFFFu},
                                           ColourCase{{63, 0, 0}, 0xFFFF0000u},
                                           ColourCase{{0, 63, 0}, 0xFF00FF00u},
                                           ColourCase{{0, 0, 63}, 0xFF0000FFu},
                                           // 32 -> 130, 16 -> 65, 1 -> 4
                                           ColourCase{{32, 16, 1}, 0xFF824104u}),
                         [](const ::testing::TestParamInfo<ColourCase>& info) {
                           const Rgb6& c = info.param.level;
                           // Built from the levels, as in rgb_32_16_1, so two cases with equal
                           // levels would clash.
                           return "rgb_" + std::to_string(c.red) + "_" + std::to_string(c.green) +
                                  "_" + std::to_string(c.blue);
                         });

TEST(ConvertPixels, EveryPixelGoesThroughTheTableAndRowsFollowThePitch) {
  PixelMemory pixels{};
  // Row r starts at 193 times r modulo 256, so no two rows start alike and a misplaced row shows.
  for (int i = 0; i < pixelCount; ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 320);
  ArgbColours colours{};
  // All entries differ and alpha is not 0xFF, so the table's value must arrive unaltered.
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = 0x80000000u | (i * 0x010203u);

  // Rows 1300 bytes apart: the 20 bytes after each row's 1280 must stay as they were.
  constexpr int pitch = 1300;
  // The filler 0xAB marks bytes that must not be written.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(pitch) * screenHeight, 0xAB);
  convertPixels(pixels, colours, out.data(), pitch);

  for (int row = 0; row < screenHeight; ++row) {
    for (int column = 0; column < screenWidth; ++column) {
      std::uint32_t value = 0;
      // Copied out because the byte buffer holds no uint32_t objects to read directly.
      std::memcpy(&value, &out[row * pitch + column * 4], 4);
      ASSERT_EQ(value, colours[pixels[row * screenWidth + column]])
          << "column " << column << ", row " << row;
    }
    for (int gap = screenWidth * 4; gap < pitch; ++gap) {
      ASSERT_EQ(out[row * pitch + gap], 0xAB) << "past row " << row;
    }
  }
}

}  // namespace
}  // namespace kestrum
