// Screen dumps: the screen's pixels and its palette widened to 8 bits, as an indexed PNG.
#include "png/png_image.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/graphics.h"
#include "support/file_bytes.h"
#include "support/png_chunks.h"
#include "support/screen_dump.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

using test_support::TempDir;

// Follows a screen dump from Screen through screenImage to an IndexedImage, then through
// writeIndexedPng or encodeIndexedPng to PNG bytes and back through a reader. The first tests
// check the conversion in memory, the later ones the file: its chunks, its round trip, a damaged
// tail, replacement of an older file and a path that cannot be written. Patterns are chosen so
// that swapped channels or shifted rows change the result.
TEST(ScreenImage, WidensEverySixBitLevel) {
  Screen screen;
  resetGraphicsMode(screen);
  for (int c = 0; c < 64; ++c) {
    screen.palette[c] = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(63 - c),
                         static_cast<std::uint8_t>(c / 2)};
  }
  const IndexedImage image = screenImage(screen);
  ASSERT_EQ(image.palette.size(), 256u);
  for (int c = 0; c < 64; ++c) {
    EXPECT_EQ(image.palette[c], test_support::widened(screen.palette[c])) << "level " << c;
  }
  // The ends and two levels of the sixteen colours.
  EXPECT_EQ(image.palette[0], (Rgb8{0, 255, 0}));
  // Level 63 was stored as (63, 0, 31). Widening shifts left by two and refills from the top bits,
  // so 31 becomes 124 + 1 = 125.
  EXPECT_EQ(image.palette[63], (Rgb8{255, 0, 125}));
  EXPECT_EQ(image.palette[21].red, 85);
  EXPECT_EQ(image.palette[42].red, 170);
}

TEST(ScreenImage, CarriesEveryPixel) {
  Screen screen;
  // The shifted term makes successive blocks of 256 differ: pixel 0 holds 0 and pixel 256 holds 1,
  // so pixels displaced by a whole block are noticed.
  for (int i = 0; i < pixelCount; ++i) screen.pixels[i] = static_cast<std::uint8_t>(i ^ (i >> 8));
  const IndexedImage image = screenImage(screen);
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 200);
  // This has to stop the test on a mismatch, since std::equal below takes its length from the
  // image alone.
  ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(pixelCount));
  EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), screen.pixels.begin()));
}

TEST(IndexedPng, WritesAnEightBitPaletteImageThatReadsBack) {
  TempDir dir;
  Screen screen;
  resetGraphicsMode(screen);
  // Rows start differently, so a row out of place shows: pixel 320 gives 4160 + 1, which is 65 in
  // a byte, while pixel 0 gives 0.
  for (int i = 0; i < pixelCount; ++i)
    screen.pixels[i] = static_cast<std::uint8_t>(i * 13 + i / 320);
  const std::string path = (dir / "screen.png").string();
  writeIndexedPng(path, screenImage(screen));

  const auto chunks = test_support::pngChunks(test_support::readFile(path));
  ASSERT_TRUE(chunks.count("IHDR"));
  const auto header = test_support::headerFields(chunks.at("IHDR"));
  EXPECT_EQ(header.width, 320u);
  EXPECT_EQ(header.height, 200u);
  EXPECT_EQ(header.bitDepth, 8);
  EXPECT_EQ(header.colourType, 3);  // indexed
  ASSERT_TRUE(chunks.count("PLTE"));
  const auto& plte = chunks.at("PLTE");
  ASSERT_EQ(plte.size(), 768u);
  // Entries take three bytes each, so entry 1 is bytes 3 to 5 and entry 15 starts at byte 45.
  EXPECT_EQ((std::vector<std::uint8_t>(plte.begin() + 3, plte.begin() + 6)),
            (std::vector<std::uint8_t>{0, 0, 170}));  // entry 1: (0, 0, 42)
  EXPECT_EQ((std::vector<std::uint8_t>(plte.begin() + 45, plte.begin() + 48)),
            (std::vector<std::uint8_t>{255, 255, 255}));  // entry 15

  const IndexedImage back = test_support::readDump(path);
  EXPECT_TRUE(back.pixels == screenImage(screen).pixels);
  EXPECT_TRUE(back.palette == screenImage(screen).palette);
  EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

// Once the rows are in, nothing more is read: what follows them (here no end chunk at all, but
// bytes that are no chunk) is never looked at, however long it is.
TEST(IndexedPng, ReadingStopsWhenTheRowsAreIn) {
  TempDir dir;
  IndexedImage image{320, 200, std::vector<std::uint8_t>(std::size_t{320} * 200),
                     std::vector<Rgb8>(256)};
  for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = std::uint8_t(i % 251);
  auto bytes = encodeIndexedPng(image);
  ASSERT_GT(bytes.size(), 12u);
  // An end chunk carries no data, so it is 12 bytes: four each for length, type and checksum.
  bytes.erase(bytes.end() - 12, bytes.end());  // the end chunk
  const std::string rest = "these bytes are no chunk of a PNG file";
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  test_support::writeFile(dir / "rest.png", bytes);
  const PngFile read = readPng((dir / "rest.png").string());
  ASSERT_TRUE(read.indexed);
  EXPECT_TRUE(read.image.pixels == image.pixels);
}

TEST(IndexedPng, ReplacesAnOlderFile) {
  TempDir dir;
  const std::string path = (dir / "screen.png").string();
  test_support::writeTextFile(path, "old contents");
  Screen screen;
  screen.pixels.fill(4);
  writeIndexedPng(path, screenImage(screen));
  // ASSERT stops at the first wrong pixel instead of reporting thousands of them.
  for (std::uint8_t p : test_support::readDump(path).pixels) ASSERT_EQ(p, 4);
}

TEST(IndexedPng, UnwritablePlaceIsAnErrorAndLeavesNothing) {
  TempDir dir;
  const std::string path = (dir / "missing" / "screen.png").string();
  EXPECT_THROW(writeIndexedPng(path, screenImage(Screen{})), PngError);
  // An empty folder shows that the missing parent was not created and that no partial file was
  // left.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace kestrum
