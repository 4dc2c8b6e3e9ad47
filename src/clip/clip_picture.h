// The clip's picture size, and which screen row and column each of its pixels shows.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "app/clip_options.h"
#include "runtime/screen.h"

namespace kestrum {

// A part of the screen, in screen pixels; empty when its width is 0.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// A screen's colours as the picture shows them: the palette widened to 8 bits a level.
using ClipColours = std::array<std::uint32_t, 256>;  // 0xRRGGBB
ClipColours clipColours(const Palette& palette);

// The smallest rectangle holding every pixel whose colour differs between the two screens;
// empty when they look the same.
ScreenRect changedRect(const PixelMemory& before, const ClipColours& beforeColours,
                       const PixelMemory& after, const ClipColours& afterColours);

// Nearest-neighbour enlargement: a palette picture cannot blend colours as the window does.
class ClipPicture {
 public:
  explicit ClipPicture(const ClipOptions& options);  // the scale must be 1 to largestClipScale

  int width() const { return width_; }
  int height() const { return height_; }
  // The picture's pixels that show the screen's `rect`: left, top, width, height.
  std::array<int, 4> covering(const ScreenRect& rect) const;
  // Picture row `row`, columns `left` to `left + width`, from the screen's pixels.
  void drawRow(const PixelMemory& pixels, int row, int left, int width,
               std::vector<std::uint8_t>& out) const;

 private:
  int scale_;
  int width_;
  int height_;
  std::vector<int> screenRowOf_;  // for each picture row
  std::vector<int> firstRowOf_;   // for each screen row and one past the last: its first
};

}  // namespace kestrum
