// Builds the default 256-colour palette from its well-known structure.
#include "runtime/standard_palette.h"

#include <cstdint>

namespace kestrum {
namespace {

constexpr std::array<Rgb6, 16> sixteenColours{{{0, 0, 0},
                                               {0, 0, 42},
                                               {0, 42, 0},
                                               {0, 42, 42},
                                               {42, 0, 0},
                                               {42, 0, 42},
                                               {42, 21, 0},
                                               {42, 42, 42},
                                               {21, 21, 21},
                                               {21, 21, 63},
                                               {21, 63, 21},
                                               {21, 63, 63},
                                               {63, 21, 21},
                                               {63, 21, 63},
                                               {63, 63, 21},
                                               {63, 63, 63}}};

constexpr std::array<std::uint8_t, 16> greyRamp{0,  5,  8,  11, 14, 17, 20, 24,
                                                28, 32, 36, 40, 45, 50, 56, 63};

// Nine groups of 24 hues: three intensities, each at three saturations. Each group walks the
// colour wheel from blue through magenta, red, yellow, green and cyan, with its five levels.
constexpr std::array<std::array<std::uint8_t, 5>, 9> hueLevels{{{0, 16, 31, 47, 63},
                                                                {31, 39, 47, 55, 63},
                                                                {45, 49, 54, 58, 63},
                                                                {0, 7, 14, 21, 28},
                                                                {14, 17, 21, 24, 28},
                                                                {20, 22, 24, 26, 28},
                                                                {0, 4, 8, 12, 16},
                                                                {8, 10, 12, 14, 16},
                                                                {11, 12, 13, 15, 16}}};

// Level indexes (0 lowest, 4 highest) of red, green and blue for the 24 hues of a group.
constexpr std::array<std::array<std::uint8_t, 3>, 24> hueWheel{{
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
}};

Palette build() {
  Palette palette{};
  for (int i = 0; i < 16; ++i) palette[i] = sixteenColours[i];
  for (int i = 0; i < 16; ++i) palette[16 + i] = {greyRamp[i], greyRamp[i], greyRamp[i]};
  for (int group = 0; group < 9; ++group) {
    const auto& levels = hueLevels[group];
    for (int hue = 0; hue < 24; ++hue) {
      const auto& wheel = hueWheel[hue];
      palette[32 + group * 24 + hue] = {levels[wheel[0]], levels[wheel[1]], levels[wheel[2]]};
    }
  }
  return palette;  // 248 to 255 stay black
}

}  // namespace

const Palette& standardPalette() {
  static const Palette palette = build();
  return palette;
}

}  // namespace kestrum
