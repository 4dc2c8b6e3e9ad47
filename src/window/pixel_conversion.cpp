// One table lookup a pixel: the conversion runs every frame the screen changed.
#include "window/pixel_conversion.h"

#include "runtime/colour.h"

namespace kestrum {

// Works out the 256 finished pixel values of a palette once, then converts a frame by looking up
// each pixel's byte, with no colour arithmetic in the loop.
ArgbColours argbColours(const Palette& palette) {
  ArgbColours colours;
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const Rgb6& c = palette[i];
    colours[i] = 0xFF000000u | std::uint32_t{widenLevel(c.red)} << 16 |
                 std::uint32_t{widenLevel(c.green)} << 8 | std::uint32_t{widenLevel(c.blue)};
  }
  return colours;
}

void convertPixels(const PixelMemory& pixels, const ArgbColours& colours, void* out, int pitch) {
  const std::uint8_t* in = pixels.data();
  auto* rowStart = static_cast<std::uint8_t*>(out);
  // The input rows are packed, while `pitch` counts bytes and may include padding, so the output
  // is stepped by a byte pointer.
  for (int row = 0; row < screenHeight; ++row, in += screenWidth, rowStart += pitch) {
    auto* line = reinterpret_cast<std::uint32_t*>(rowStart);
    for (int column = 0; column < screenWidth; ++column) line[column] = colours[in[column]];
  }
}

}  // namespace kestrum
