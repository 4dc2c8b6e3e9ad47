// Dumps through the PNG reader; colours through the run-time's one widening rule.
#include "support/screen_dump.h"

#include <sstream>
#include <stdexcept>

#include "runtime/colour.h"

namespace kestrum::test_support {

IndexedImage readDump(const std::filesystem::path& path) {
  const PngFile png = readPng(path.string());
  // A PNG that stores colours directly has no palette indices to compare, so it is refused.
  if (!png.indexed) throw std::runtime_error(path.string() + " is not an indexed PNG");
  return png.image;
}

Rgb8 widened(const Rgb6& colour) {
  return {widenLevel(colour.red), widenLevel(colour.green), widenLevel(colour.blue)};
}

std::vector<Rgb8> widened(const Palette& palette) {
  std::vector<Rgb8> colours;
  // Order is kept: colour i of the result belongs to palette entry i.
  for (const Rgb6& colour : palette) colours.push_back(widened(colour));
  return colours;
}

::testing::AssertionResult sameScreen(const IndexedImage& dump, const PixelMemory& expected) {
  // Checked before the loops, whose last index is 199 * 320 + 319 = 63999 and must lie inside both
  // buffers.
  if (dump.width != 320 || dump.height != 200 || dump.pixels.size() != expected.size()) {
    return ::testing::AssertionFailure() << "the dump is " << dump.width << "x" << dump.height;
  }
  int differences = 0;
  std::ostringstream shown;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // Palette indices are compared, not colours, so two entries of the same colour still differ.
      // As int they print as numbers, not characters.
      const int got = dump.pixels[y * 320 + x], want = expected[y * 320 + x];
      if (got == want) continue;
      // The first eight differences are listed, but counting goes on, so the message gives the
      // full total.
      if (++differences <= 8)
        shown << " (" << x << "," << y << "): " << got << " not " << want << ";";
    }
  }
  if (differences == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << differences << " pixels differ:" << shown.str();
}

::testing::AssertionResult samePalette(const IndexedImage& dump, const Palette& expected) {
  // A shorter palette would be read past its end in the loop below.
  if (dump.palette.size() != 256) {
    return ::testing::AssertionFailure() << "the dump has " << dump.palette.size() << " colours";
  }
  for (int e = 0; e < 256; ++e) {
    const Rgb8 want = widened(expected[e]);
    const Rgb8& got = dump.palette[e];
    // Stops at the first entry that differs. The unary plus in the message makes the levels print
    // as numbers.
    if (!(got == want)) {
      return ::testing::AssertionFailure()
             << "entry " << e << " is (" << +got.red << "," << +got.green << "," << +got.blue
             << "), not (" << +want.red << "," << +want.green << "," << +want.blue << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace kestrum::test_support
