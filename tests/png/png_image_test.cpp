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

// A PNG of its chunks, as bytes: each chunk with its length and CRC.
class PngBytes {
 public:
  PngBytes() : bytes_{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'} {}
  void chunk(const std::string& type, const std::vector<std::uint8_t>& data) {
    put32(static_cast<std::uint32_t>(data.size()));
    const std::size_t start = bytes_.size();
    bytes_.insert(bytes_.end(), type.begin(), type.end());
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    put32(crc(bytes_.data() + start, bytes_.size() - start));
  }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  static std::uint32_t crc(const std::uint8_t* data, std::size_t size) {
    std::uint32_t value = 0xFFFFFFFFU;
    for (std::size_t i = 0; i < size; ++i) {
      value ^= data[i];
      for (int bit = 0; bit < 8; ++bit) value = (value >> 1) ^ (0xEDB88320U & (0U - (value & 1U)));
    }
    return ~value;
  }
  void put32(std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes_.push_back(std::uint8_t(value >> shift));
  }
  std::vector<std::uint8_t> bytes_;
};

// A deflate block that stores `data` as it is, not the stream's last.
std::vector<std::uint8_t> storedBlock(const std::vector<std::uint8_t>& data) {
  const auto size = static_cast<std::uint16_t>(data.size());
  std::vector<std::uint8_t> block{0x00, std::uint8_t(size & 0xFF), std::uint8_t(size >> 8),
                                  std::uint8_t(~size & 0xFF), std::uint8_t((~size >> 8) & 0xFF)};
  block.insert(block.end(), data.begin(), data.end());
  return block;
}

// The compressed stream itself runs on after the last row, for megabytes (as long as an
// attacker likes: gigabytes of zeros cost seconds of CPU), and the file then ends without the
// stream's end. The rows are all the reader wants; what follows them inside the stream is
// never read.
TEST(IndexedPng, ReadingStopsInsideTheStreamOnceTheLastRowIsIn) {
  for (const std::uint8_t interlace : {0, 1}) {
    SCOPED_TRACE(interlace == 0 ? "not interlaced" : "interlaced");
    TempDir dir;
    PngBytes png;
    png.chunk("IHDR", {0, 0, 0, 2, 0, 0, 0, 2, 8, 3, 0, 0, interlace});
    png.chunk("PLTE", {0, 0, 0, 255, 255, 255});
    // Two rows of two pixels, each row behind its filter byte; interlaced, a 2x2 image has
    // three passes that are not empty: (0,0); (1,0); and the second row whole.
    const std::vector<std::uint8_t> rows = interlace == 0
                                               ? std::vector<std::uint8_t>{0, 1, 0, 0, 0, 1}
                                               : std::vector<std::uint8_t>{0, 1, 0, 0, 0, 0, 1};
    std::vector<std::uint8_t> first{0x78, 0x01};
    const auto block = storedBlock(rows);
    first.insert(first.end(), block.begin(), block.end());
    png.chunk("IDAT", first);
    const auto zeros = storedBlock(std::vector<std::uint8_t>(65535, 0));
    for (int i = 0; i < 32; ++i) png.chunk("IDAT", zeros);  // 2 MiB, and no end of the stream
    test_support::writeFile(dir / "tail.png", png.bytes());
    const PngFile read = readPng((dir / "tail.png").string());
    ASSERT_TRUE(read.indexed);
    EXPECT_EQ(read.image.pixels, (std::vector<std::uint8_t>{1, 0, 0, 1}));
  }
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
