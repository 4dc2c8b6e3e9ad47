// The data set the build draws: whole-screen pictures, a palette the game accepts, sprites cut
// cleanly, a dark band for the prompt, and the same bytes on every run of the generator.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "files/picture_file.h"
#include "host/title_caption.h"
#include "png/png_image.h"
#include "runtime/screen.h"
#include "runtime/standard_palette.h"
#include "support/file_bytes.h"
#include "support/palette_file.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace kestrum::test_support {
namespace {

const std::filesystem::path builtData = KESTRUM_BUILT_DATA;
const std::vector<std::string> pictureNames{"da1.dat", "da2.dat", "da3.dat", "da4.dat", "da5.dat"};
const std::vector<std::string> allNames{"da1.dat", "da2.dat", "da3.dat",
                                        "da4.dat", "da5.dat", "da6.dat"};

PixelMemory picturePixels(const std::string& name) {
  const Bytes file = readFile(builtData / name);
  PixelMemory pixels{};
  std::copy(file.begin() + PictureHeader::size, file.end(), pixels.begin());
  return pixels;
}

Palette closingPalette() {
  return paletteOfFile(readFile(builtData / "da6.dat"));
}

TEST(DataSet, EveryPictureIsAWholeScreenPictureOf64007Bytes) {
  for (const auto& name : pictureNames) {
    SCOPED_TRACE(name);
    const Bytes file = readFile(builtData / name);
    ASSERT_EQ(file.size(), 64007u);
    const Bytes header(file.begin(), file.begin() + 7);
    EXPECT_EQ(header, (Bytes{0xFD, 0x00, 0xA0, 0x00, 0x00, 0x00, 0xFA}));
  }
}

TEST(DataSet, PaletteHas768LevelsUpTo63AndKeepsTheSixteenStandardColours) {
  const Bytes file = readFile(builtData / "da6.dat");
  ASSERT_EQ(file.size(), 768u);
  for (std::size_t i = 0; i < file.size(); ++i) ASSERT_LE(file[i], 63) << "byte " << i;
  const Palette palette = closingPalette();
  for (int e = 0; e < 16; ++e) {
    EXPECT_EQ(palette[e], standardPalette()[e]) << "entry " << e;
  }
  // The rest is the closing picture's own colours, not a copy of the standard palette.
  int differing = 0;
  for (int e = 16; e < 256; ++e) differing += palette[e] != standardPalette()[e];
  EXPECT_GT(differing, 200);
}

TEST(DataSet, TwoRunsOfTheGeneratorWriteTheBuildsBytes) {
  TempDir first, second;
  for (const TempDir* dir : {&first, &second}) {
    const RunResult run =
        runChild(KESTRUM_DATASET_BINARY, {(dir->path() / "data").string()}, dir->path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  for (const auto& name : allNames) {
    SCOPED_TRACE(name);
    const Bytes built = readFile(builtData / name);
    EXPECT_EQ(readFile(first / "data" / name), built);
    EXPECT_EQ(readFile(second / "data" / name), built);
  }
  // Nothing but the six files.
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(first / "data")) {
    ++files;
  }
  EXPECT_EQ(files, 6);
}

struct SpriteBox {
  const char* name;
  int left, top, right, bottom;
  int clearRowsAbove, clearRowsBelow, clearColumnsLeft, clearColumnsRight;
};

// The game replaces the whole box when it draws a sprite, so its clear edges wipe out the last
// drawing: the craft moves five rows a frame, the missile one column left.
const SpriteBox spriteBoxes[] = {
    {"player", 38, 90, 90, 109, 5, 5, 1, 1},
    {"missile", 185, 90, 200, 100, 1, 1, 1, 1},
    {"missile end", 1, 10, 25, 25, 1, 1, 1, 1},
};

TEST(DataSet, SpritesStandInBlackAndAreDrawnInTheSixteenColoursEveryPaletteKeeps) {
  const PixelMemory sheet = picturePixels("da5.dat");
  auto at = [&](int x, int y) { return sheet[y * screenWidth + x]; };
  for (const SpriteBox& box : spriteBoxes) {
    SCOPED_TRACE(box.name);
    int drawn = 0;
    for (int y = box.top; y <= box.bottom; ++y) {
      for (int x = box.left; x <= box.right; ++x) {
        const bool clear =
            y < box.top + box.clearRowsAbove || y > box.bottom - box.clearRowsBelow ||
            x < box.left + box.clearColumnsLeft || x > box.right - box.clearColumnsRight;
        if (clear) {
          EXPECT_EQ(at(x, y), 0) << "at (" << x << "," << y << ")";
        } else {
          EXPECT_LT(at(x, y), 16) << "at (" << x << "," << y << ")";
          drawn += at(x, y) != 0;
        }
      }
    }
    const int area = (box.right - box.left + 1) * (box.bottom - box.top + 1);
    EXPECT_GT(drawn, area / 8) << "the sprite is (nearly) empty";
  }
}

TEST(DataSet, TheTitlesLegendAndStarsKeepClearOfEverySprite) {
  // The sheet is also the title: what is written around the sprites stays a black ring away.
  const PixelMemory sheet = picturePixels("da5.dat");
  constexpr int ring = 2;
  for (const SpriteBox& box : spriteBoxes) {
    SCOPED_TRACE(box.name);
    for (int y = std::max(box.top - ring, 0); y <= std::min(box.bottom + ring, 199); ++y) {
      for (int x = std::max(box.left - ring, 0); x <= std::min(box.right + ring, 319); ++x) {
        const bool inside = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
        if (!inside) {
          EXPECT_EQ(sheet[y * screenWidth + x], 0) << "at (" << x << "," << y << ")";
        }
      }
    }
  }
}

TEST(DataSet, TheTitleLeavesItsLegendsRowsBlackForTheHostsToWriteOn) {
  Screen title;
  title.pixels = picturePixels("da5.dat");
  for (int y = titleLegendTop; y < titleLegendTop + titleLegendRows; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      ASSERT_EQ(title.at(x, y), 0) << "at (" << x << "," << y << ")";
    }
  }
  EXPECT_NE(captionedTitle(title, KeyStyle::modern).pixels, title.pixels) << "no legend written";
}

TEST(DataSet, ThePromptsBandOnTheClosingPictureIsDarkInTheLoadedColours) {
  const PixelMemory closing = picturePixels("da4.dat");
  const Palette palette = closingPalette();
  // "Will du Play again (J/N)" on text row 17 and "Ok, ByE!" on row 18, from column 1.
  for (int y = 128; y <= 143; ++y) {
    for (int x = 0; x < 192; ++x) {
      const Rgb6& c = palette[closing[y * screenWidth + x]];
      ASSERT_LE(std::max({c.red, c.green, c.blue}), 8) << "at (" << x << "," << y << ")";
    }
  }
}

TEST(DataSet, PicturesAreDrawnNotBlank) {
  for (const auto& name : pictureNames) {
    SCOPED_TRACE(name);
    const PixelMemory pixels = picturePixels(name);
    std::array<bool, 256> used{};
    for (std::uint8_t p : pixels) used[p] = true;
    EXPECT_GT(std::count(used.begin(), used.end(), true), 12) << "too few colours";
  }
}

TEST(DataSet, IconsAreSquarePngsOfTheirSize) {
  for (int size : {16, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const PngFile png =
        readPng((builtData.parent_path() / "icons" / ("kestrum-" + std::to_string(size) + ".png"))
                    .string());
    EXPECT_EQ(png.width, size);
    EXPECT_EQ(png.height, size);
    // A palette with see-through entries where the icon has few colours, else RGBA.
    EXPECT_TRUE(png.colourType == "indexed" || png.colourType == "RGBA") << png.colourType;
  }
}

// The Windows programs' icon: one file holding the badge as PNG images of every desktop size,
// each entry giving its size (0 for 256), length and place in the file.
TEST(DataSet, WindowsIconHoldsThePngBadgeInEveryDesktopSize) {
  const Bytes icon = readFile(builtData.parent_path() / "icons" / "kestrum.ico");
  auto word = [&](std::size_t at) { return icon.at(at) | icon.at(at + 1) << 8; };
  auto doubleWord = [&](std::size_t at) {
    return static_cast<std::size_t>(word(at)) | static_cast<std::size_t>(word(at + 2)) << 16;
  };
  ASSERT_GE(icon.size(), 6U);
  EXPECT_EQ(word(0), 0);
  EXPECT_EQ(word(2), 1) << "an icon, not a cursor";
  const int sizes[] = {16, 32, 48, 64, 128, 256};
  ASSERT_EQ(word(4), 6);
  TempDir dir;
  for (int i = 0; i < 6; ++i) {
    const std::size_t entry = 6 + 16 * static_cast<std::size_t>(i);
    EXPECT_EQ(icon.at(entry), sizes[i] % 256);
    EXPECT_EQ(icon.at(entry + 1), sizes[i] % 256);
    const std::size_t length = doubleWord(entry + 8), offset = doubleWord(entry + 12);
    ASSERT_LE(offset + length, icon.size());
    const auto png = dir / ("entry-" + std::to_string(i) + ".png");
    writeFile(png, Bytes(icon.begin() + static_cast<long>(offset),
                         icon.begin() + static_cast<long>(offset + length)));
    const PngFile image = readPng(png.string());
    EXPECT_EQ(image.width, sizes[i]);
    EXPECT_EQ(image.height, sizes[i]);
    EXPECT_EQ(image.colourType, "RGBA");
  }
}

}  // namespace
}  // namespace kestrum::test_support
