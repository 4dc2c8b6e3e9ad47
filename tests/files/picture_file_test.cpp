// Loading picture files from a real file system into the screen's pixel memory.
#include "files/picture_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "runtime/run_time_error.h"
#include "support/data_set.h"
#include "support/file_bytes.h"
#include "support/open_descriptors.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

using test_support::Bytes;
using test_support::pictureFile;
using test_support::TempDir;
using test_support::wholeScreenPicture;
using test_support::writeFile;

// Fills the screen ahead of a load, so a pixel that still has this value counts as untouched.
constexpr std::uint8_t before = 0x55;

// Neighbours in a row differ by 31, and a pixel differs from the one above it by 193 (320 * 31 +
// 1, modulo 256), so a picture stored one pixel or one row off does not compare equal.
PixelMemory picturePixels() {
  PixelMemory pixels{};
  for (int i = 0; i < pixelCount; ++i) pixels[i] = static_cast<std::uint8_t>(i * 31 + i / 320);
  return pixels;
}

// Every test checks at its end that no descriptor was left open, whatever the outcome.
class LoadPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counted before a test opens anything, as TearDown expects exactly this number again.
    descriptors_ = test_support::openDescriptorCount();
    screen.mode = DisplayMode::graphics;
    screen.pixels.fill(before);
    for (int i = 0; i < 256; ++i) {
      screen.palette[i] = {static_cast<std::uint8_t>(i % 64), 1, 2};
    }
    screen.cursor = {7, 9};
    screen.memorySegment = programDataSegment;
    // Copied last, once every field has its starting value. Only pixels and memorySegment escape
    // the comparison in TearDown, so a test may change those two but not the palette, colours,
    // cursor, mode or sequencer.
    rest_ = screen;
  }
  // A load writes pixels and nothing else of the screen, not even a byte past the pixels.
  void TearDown() override {
    EXPECT_EQ(test_support::openDescriptorCount(), descriptors_) << "a descriptor was left open";
    EXPECT_TRUE(screen.palette == rest_.palette);
    EXPECT_EQ(screen.foreground, rest_.foreground);
    EXPECT_EQ(screen.background, rest_.background);
    EXPECT_EQ(screen.cursor, rest_.cursor);
    EXPECT_EQ(screen.mode, rest_.mode);
    EXPECT_EQ(screen.sequencer, rest_.sequencer);
  }

  std::string write(const Bytes& bytes, const std::string& name = "da1.dat") {
    writeFile(dir / name, bytes);
    return (dir / name).string();
  }

  // Returns the code of the error that loading raises. The screen keeps whatever was stored before
  // the error, for the caller to check. When no error comes, the test is marked as failed but goes
  // on, with ErrorCode{} as the result.
  ErrorCode failure(const std::string& path) {
    try {
      loadPicture(screen, path);
    } catch (const RunTimeError& error) {
      return error.code();
    }
    ADD_FAILURE() << "loading " << path << " raised no error";
    return ErrorCode{};
  }

  TempDir dir;
  Screen screen;

 private:
  int descriptors_ = 0;
  Screen rest_;
};

TEST_F(LoadPicture, WholeScreenPictureWithAnyMarker) {
  const PixelMemory pixels = picturePixels();
  for (std::uint8_t marker : {0x00, 0xFD, 0xFF}) {
    // Without the refill, the second and third rounds would pass on the pixels left by the first.
    screen.pixels.fill(before);
    Bytes file = wholeScreenPicture(pixels);
    // A header of 7 bytes and 64000 pixels. The marker is the header's first byte, and its value
    // must not matter.
    ASSERT_EQ(file.size(), 64007u);
    file[0] = marker;
    loadPicture(screen, write(file));
    EXPECT_TRUE(screen.pixels == pixels) << "marker " << int{marker};
  }
}

TEST_F(LoadPicture, TrailingBytesAreIgnored) {
  const PixelMemory pixels = picturePixels();
  Bytes file = wholeScreenPicture(pixels);
  file.insert(file.end(), 100, 0xAB);
  loadPicture(screen, write(file));
  EXPECT_TRUE(screen.pixels == pixels);
}

TEST_F(LoadPicture, FileCutShortStoresWhatItHeldThenError54) {
  const PixelMemory pixels = picturePixels();
  // The last pixel is the one that will be missing. If the pattern had the fill value there, the
  // final check could not tell a stored pixel from an untouched one.
  ASSERT_NE(pixels[63999], before);
  Bytes file = wholeScreenPicture(pixels);
  // 7 header bytes and 63999 pixels, one short of what the header promises: pixels 0 to 63998 are
  // stored, and (319, 199) keeps its fill.
  file.resize(64006);
  EXPECT_EQ(failure(write(file)), ErrorCode::badFileMode);
  for (int i = 0; i < 63999; ++i) ASSERT_EQ(screen.pixels[i], pixels[i]) << "pixel " << i;
  EXPECT_EQ(screen.at(319, 199), before);
}

TEST_F(LoadPicture, ShortHeaderIsError54AndChangesNothing) {
  // All three sizes are below the 7 bytes of a header; 6 is the longest that still falls short.
  for (std::size_t size : {0, 1, 6}) {
    Bytes file = wholeScreenPicture(picturePixels());
    file.resize(size);
    EXPECT_EQ(failure(write(file)), ErrorCode::badFileMode) << size << " bytes";
    for (std::uint8_t p : screen.pixels) ASSERT_EQ(p, before);
  }
}

TEST_F(LoadPicture, OffsetAndLengthRewriteOnlyRowTwo) {
  Bytes row(320);
  for (int x = 0; x < 320; ++x) row[x] = static_cast<std::uint8_t>(x);
  // Offset 640 is 2 * 320, the start of row 2, and the 320 data bytes end with that row.
  loadPicture(screen, write(pictureFile(0xA000, 640, row)));
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      ASSERT_EQ(screen.at(x, y), y == 2 ? row[x] : before) << "pixel (" << x << ", " << y << ")";
    }
  }
}

TEST_F(LoadPicture, LengthZeroLoadsNothingAndSucceeds) {
  Bytes file = pictureFile(0xA000, 0, {});
  file.insert(file.end(), 500, 0x11);  // beyond the data block: never read
  loadPicture(screen, write(file));
  for (std::uint8_t p : screen.pixels) ASSERT_EQ(p, before);
}

TEST_F(LoadPicture, FilesThatCannotBeOpened) {
  std::filesystem::create_directory(dir / "da2.dat");
  writeFile(dir / "plain", {1, 2, 3});
  // In order: a missing file in an existing folder, a missing folder, a plain file used as a
  // folder, and a folder where the file should be. A missing folder and a plain file in its place
  // give the same error.
  const std::pair<std::string, ErrorCode> cases[] = {
      {(dir / "da1.dat").string(), ErrorCode::fileNotFound},
      {(dir / "nowhere" / "da1.dat").string(), ErrorCode::pathNotFound},
      {(dir / "plain" / "da1.dat").string(), ErrorCode::pathNotFound},
      {(dir / "da2.dat").string(), ErrorCode::pathFileAccessError},
  };
  for (const auto& [path, code] : cases) {
    EXPECT_EQ(failure(path), code) << path;
    for (std::uint8_t p : screen.pixels) ASSERT_EQ(p, before);
  }
}

TEST_F(LoadPicture, RelativeNameIsLookedUpInTheCurrentDirectory) {
  const PixelMemory pixels = picturePixels();
  write(wholeScreenPicture(pixels), "da5.dat");
  const auto start = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  loadPicture(screen, "da5.dat");
  // Tried while the scratch folder is still current. The result is kept and checked only after the
  // old folder is restored; the failed load must also leave the picture from da5.dat on the
  // screen.
  const ErrorCode missing = failure("da4.dat");
  std::filesystem::current_path(start);
  EXPECT_TRUE(screen.pixels == pixels);
  EXPECT_EQ(missing, ErrorCode::fileNotFound);
}

// Data is stored only where its real-mode address, segment x 16 + offset + k, falls inside the
// 64000 bytes at segment 0xA000; the rest is read and dropped.
struct AddressCase {
  // The first three are written to the file's header; the other three are the outcome expected for
  // them, worked out by hand.
  std::uint16_t segment, offset, length;
  int firstPixel;  // where data byte `firstByte` lands; -1 when nothing lands
  int firstByte;
  int stored;  // how many bytes land
};

class LoadPictureAddress : public LoadPicture, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(LoadPictureAddress, StoresOnlyTheBytesInsideTheScreen) {
  const AddressCase& c = GetParam();
  Bytes data(c.length);
  // 251 is prime and divides neither 16, 256 nor 320, so data shifted by a paragraph, a page or a
  // row shows: byte 0 is 0, byte 256 is 5 and byte 320 is 69.
  for (std::size_t k = 0; k < data.size(); ++k) data[k] = static_cast<std::uint8_t>(k % 251);
  loadPicture(screen, write(pictureFile(c.segment, c.offset, data)));
  PixelMemory expected;
  expected.fill(before);
  // Built from the case's own numbers and not from the address formula, so the test does not
  // repeat the loader's arithmetic. With `stored` 0 the loop does not run, and a firstPixel of -1
  // is never used as an index.
  for (int k = 0; k < c.stored; ++k) expected[c.firstPixel + k] = data[c.firstByte + k];
  for (int i = 0; i < pixelCount; ++i) {
    ASSERT_EQ(screen.pixels[i], expected[i]) << "pixel " << i;
  }
}

// The screen covers 0xA0000 to 0xAF9FF. For example, 0x9000:0xFFFF is 0x9FFFF, one byte below it:
// data byte 0 is dropped, byte 1 lands on pixel 0, and 64000 of the remaining 65534 bytes fit.
// 0xAFA0:0 is 0xAFA00, the first address past the last pixel, so nothing lands.
INSTANTIATE_TEST_SUITE_P(
    Addresses, LoadPictureAddress,
    ::testing::Values(AddressCase{0xA000, 0, 64000, 0, 0, 64000},
                      AddressCase{0x9FFF, 0, 64000, 0, 16, 63984},      // starts 16 bytes early
                      AddressCase{0xA001, 0, 64000, 16, 0, 63984},      // ends 16 bytes late
                      AddressCase{0x9000, 0xFFFF, 65535, 0, 1, 64000},  // covers the whole screen
                      AddressCase{0xA000, 63990, 100, 63990, 0, 10},    // runs past the end
                      AddressCase{0xA000, 0xFFFF, 100, -1, 0, 0},       // wholly past the end
                      AddressCase{0xAFA0, 0, 1000, -1, 0, 0},           // starts at the end
                      AddressCase{0x0000, 0, 65535, -1, 0, 0},          // low memory
                      AddressCase{0x9000, 0, 65535, -1, 0, 0},          // ends just below
                      AddressCase{0xFFFF, 0xFFFF, 65535, -1, 0, 0},     // top of memory
                      AddressCase{0xA000, 0xF9FF, 1, 63999, 0, 1}));    // the last pixel

TEST_F(LoadPicture, ExplicitOffsetUsesTheRecordedSegmentNotTheHeaders) {
  Bytes row(320);
  for (int x = 0; x < 320; ++x) row[x] = static_cast<std::uint8_t>(255 - x);
  // Neither 0x1234 nor offset 5 may have an effect: with an explicit offset, the address comes
  // from screen.memorySegment and the argument.
  const std::string path = write(pictureFile(0x1234, 5, row));

  screen.memorySegment = screenSegment;
  loadPicture(screen, path, 640);
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      ASSERT_EQ(screen.at(x, y), y == 2 ? row[x] : before) << "pixel (" << x << ", " << y << ")";
    }
  }

  // The program's own data segment is not the screen: nothing lands there.
  screen.pixels.fill(before);
  screen.memorySegment = programDataSegment;
  // The load still succeeds: data that falls outside the screen is no error.
  loadPicture(screen, path, 0);
  for (std::uint8_t p : screen.pixels) ASSERT_EQ(p, before);
}

TEST_F(LoadPicture, ExplicitOffsetStillEndsWithError54OnAShortFile) {
  Bytes file = pictureFile(0, 0, Bytes(100, 42));
  // The header promises 100 bytes and 60 are there. The header's length still counts although its
  // address does not, so the load stores 60 bytes from offset 10, pixels 10 to 69, and then fails.
  file.resize(7 + 60);
  screen.memorySegment = screenSegment;
  EXPECT_EQ(
      [&] {
        try {
          loadPicture(screen, write(file), 10);
        } catch (const RunTimeError& error) {
          return error.code();
        }
        return ErrorCode{};
      }(),
      ErrorCode::badFileMode);
  for (int i = 0; i < pixelCount; ++i) {
    ASSERT_EQ(screen.pixels[i], i >= 10 && i < 70 ? 42 : before) << "pixel " << i;
  }
}

}  // namespace
}  // namespace kestrum
