// Enlarging the screen for a clip, and finding what changed between two screens.
#include "clip/clip_picture.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "host/screen_layout.h"
#include "runtime/colour.h"

namespace kestrum {

// Packs palettes into 0xRRGGBB colours, finds where two screens look different, and enlarges such
// a rectangle for a clip. Screens are compared by colour, so a palette change alone can count as a
// change, while a different index of the same colour does not. The constructor fills the row
// tables that covering() and drawRow() read; drawRow() then copies palette indices, not colours.
ClipColours clipColours(const Palette& palette) {
  ClipColours colours{};
  for (std::size_t entry = 0; entry < palette.size(); ++entry) {
    const Rgb6& level = palette[entry];
    colours[entry] = std::uint32_t{widenLevel(level.red)} << 16 |
                     std::uint32_t{widenLevel(level.green)} << 8 | widenLevel(level.blue);
  }
  return colours;
}

ScreenRect changedRect(const PixelMemory& before, const ClipColours& beforeColours,
                       const PixelMemory& after, const ClipColours& afterColours) {
  int left = screenWidth;
  int right = -1;
  int top = -1;
  int bottom = -1;
  for (int row = 0; row < screenHeight; ++row) {
    const std::uint8_t* was = before.data() + std::ptrdiff_t{row} * screenWidth;
    const std::uint8_t* now = after.data() + std::ptrdiff_t{row} * screenWidth;
    int first = 0;
    while (first < screenWidth && beforeColours[was[first]] == afterColours[now[first]]) ++first;
    if (first == screenWidth) continue;
    // Needs no lower bound: the pixel at `first` differs, so this scan stops there at the latest.
    int last = screenWidth - 1;
    while (beforeColours[was[last]] == afterColours[now[last]]) --last;
    if (top < 0) top = row;
    bottom = row;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  if (top < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

ClipPicture::ClipPicture(const ClipOptions& options) : scale_(options.scale) {
  if (options.scale < 1 || options.scale > largestClipScale) {
    throw std::invalid_argument("the clip's scale must be 1 to " +
                                std::to_string(largestClipScale));
  }
  // The window's size at this scale: 320x240 a step in the 4:3 shape.
  const WindowSize size = windowSizeAtScale(options.scale, options.fourByThree);
  width_ = size.width;
  height_ = size.height;
  // Each picture row shows the screen row under its centre, so the rows that are shown twice
  // in the 4:3 shape are spread evenly down the screen.
  screenRowOf_.resize(height_);
  firstRowOf_.assign(screenHeight + 1, height_);
  // Goes from the bottom up, so the last write for a screen row is its topmost picture row. With
  // 200 screen rows on 240, picture rows 2 and 3 both show screen row 2, and firstRowOf_[2] ends
  // as 2.
  for (int row = height_ - 1; row >= 0; --row) {
    const int screenRow = (2 * row + 1) * screenHeight / (2 * height_);
    screenRowOf_[row] = screenRow;
    firstRowOf_[screenRow] = row;
  }
}

std::array<int, 4> ClipPicture::covering(const ScreenRect& rect) const {
  const int top = firstRowOf_[rect.y];
  // One past the last picture row; a rectangle reaching the screen's bottom reads the extra entry,
  // height_.
  const int bottom = firstRowOf_[rect.y + rect.height];
  return {rect.x * scale_, top, rect.width * scale_, bottom - top};
}

void ClipPicture::drawRow(const PixelMemory& pixels, int row, int left, int width,
                          std::vector<std::uint8_t>& out) const {
  out.resize(width);
  const std::uint8_t* screenRow = pixels.data() + std::ptrdiff_t{screenRowOf_[row]} * screenWidth;
  for (int column = 0; column < width; ++column) {
    // Whole division repeats each pixel: at scale 3, picture columns 6 to 8 show screen pixel 2.
    out[column] = screenRow[(left + column) / scale_];
  }
}

}  // namespace kestrum
