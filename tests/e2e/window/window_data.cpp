// Building the data set and checking the window's pixels against it.
#include "e2e/window/window_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "support/data_set.h"
#include "support/palette_file.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace kestrum::test_support {

// Spreads the 256 indexes over the width. Multiplying before dividing matters: 256 / screenWidth
// alone would be 0 in integers at 320 columns. Column 319 gives 81664 / 320 = 255, so the last
// column still fits a byte.
std::uint8_t rampIndex(int column) {
  return static_cast<std::uint8_t>(column * 256 / screenWidth);
}

// The sum wraps modulo 256 in the cast: column 319, row 199 gives 2830, stored as 14. As 7 is odd,
// 256 neighbouring columns of a row hold each index once.
std::uint8_t patternIndex(int column, int row) {
  return static_cast<std::uint8_t>(column * 7 + row * 3);
}

const Palette& dataSetPalette() {
  static const Palette palette = [] {
    Palette p;
    for (int i = 0; i < 256; ++i) {
      // Components stay within 0 to 63. Blue changes every four entries and red tells those four
      // apart, so no two entries are equal; entry 70 is {57, 37, 17}.
      p[i] = {static_cast<std::uint8_t>(63 - i % 64), static_cast<std::uint8_t>((i * 5 + 7) % 64),
              static_cast<std::uint8_t>(i / 4)};
    }
    return p;
  }();
  return palette;
}

void writeDataSet(const std::filesystem::path& directory) {
  // Filled in place through std::function: five 64000-byte pictures built as values in one
  // braced list took the compiler minutes.
  const std::function<std::uint8_t(int, int)> indexes[] = {
      [](int, int) { return std::uint8_t{1}; }, [](int, int) { return std::uint8_t{2}; },
      [](int column, int) { return rampIndex(column); }, patternIndex,
      spriteSheetIndex};  // the sprite sheet, da5.dat: something in each sprite's rectangle
  auto pictures = std::make_unique<std::array<PixelMemory, 5>>();
  // Picture n is filled by indexes[n], so both arrays need the same length and order.
  for (std::size_t n = 0; n < pictures->size(); ++n) {
    for (int row = 0; row < screenHeight; ++row) {
      for (int column = 0; column < screenWidth; ++column) {
        (*pictures)[n][row * screenWidth + column] = indexes[n](column, row);
      }
    }
  }
  writeDataFiles(directory, dataSet(*pictures, paletteFile(dataSetPalette())));
}

// Diagonal bands of 4x4 blocks with indexes 32 to 95, hence never 0, the index the legend test
// uses for its blank rows.
std::uint8_t spriteSheetIndex(int column, int row) {
  return static_cast<std::uint8_t>(32 + (column / 4 + row / 4) % 64);
}

::testing::AssertionResult showsScaled(const RgbImage& window, const IndexedImage& dump, int scale,
                                       int x0, int y0) {
  // Checked before any pixel is read. A larger window passes, and what lies outside the scaled
  // dump is not compared.
  if (window.width < x0 + dump.width * scale || window.height < y0 + dump.height * scale) {
    return ::testing::AssertionFailure()
           << "the window is " << window.width << "x" << window.height;
  }
  int wrong = 0;
  std::string first;
  for (int y = 0; y < window.height - y0 && y < dump.height * scale; ++y) {
    for (int x = 0; x < dump.width * scale; ++x) {
      // Integer division maps each scale x scale block to one dump pixel: at scale 4, offset (7,
      // 9) reads dump pixel (1, 2).
      const Rgb8 want = dump.palette.at(dump.pixels[(y / scale) * dump.width + x / scale]);
      const Rgb8 got = window.at(x0 + x, y0 + y);
      if (!(got == want)) {
        // The post-increment counts every mismatch but describes only the first.
        if (wrong++ == 0) {
          first = "at window pixel " + std::to_string(x0 + x) + "," + std::to_string(y0 + y) +
                  " the colour is " + std::to_string(got.red) + "," + std::to_string(got.green) +
                  "," + std::to_string(got.blue) + ", not " + std::to_string(want.red) + "," +
                  std::to_string(want.green) + "," + std::to_string(want.blue);
        }
      }
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixels differ; first " << first;
}

IndexedImage headlessScreenAt(const std::filesystem::path& data, const std::string& keys,
                              std::uint64_t poll) {
  TempDir run;
  writeTextFile(run / "keys", keys);
  const std::string dump = (run / "screen.png").string();
  const RunResult result =
      runKestrum({"--headless", "--data", data.string(), "--keys", (run / "keys").string(),
                  "--dump-at", std::to_string(poll) + ":" + dump},
                 run.path());
  // ASSERT_EQ would not compile here, since it returns without a value; after a failed run the
  // dump is still read.
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The result is built before `run` is destroyed, while the dump's directory still exists.
  return readDump(dump);
}

}  // namespace kestrum::test_support
