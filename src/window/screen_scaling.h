// The window's picture drawn by the processor: sharp whole-number enlargement, and a blend only
// where a window pixel falls between two screen pixels, as the old two-pass drawing gave it.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "host/screen_layout.h"
#include "runtime/screen.h"
#include "window/pixel_conversion.h"

namespace kestrum {

// Where one picture pixel takes its colour along one axis: screen pixel `first`, blended with
// screen pixel `second` by `weight` 256ths of it.
struct ScalingTap {
  std::uint16_t first = 0;
  std::uint16_t second = 0;
  std::uint16_t weight = 0;
  friend bool operator==(const ScalingTap&, const ScalingTap&) = default;
};

// The taps of the `targetSize` picture pixels of an axis of `screenSize` pixels, first enlarged
// to `prescaledSize` (a whole multiple) and then filtered to `targetSize`. They reproduce what
// the graphics driver's linear filtering gave, to the bit: the sample position is worked out
// in single precision, rounded to 256ths (ties to even), the edge pixels repeated beyond it.
std::vector<ScalingTap> scalingTaps(int screenSize, int prescaledSize, int targetSize);

// Two 0xAARRGGBB colours mixed with `weight` 256ths of `b`, each channel rounded.
inline std::uint32_t blendColours(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  const std::uint32_t keep = 256 - weight;
  // Two channels at a time: each product fits in its 16 bits.
  const std::uint32_t redBlue =
      ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight + 0x800080u) >> 8 & 0xFF00FFu;
  const std::uint32_t alphaGreen =
      (((a >> 8) & 0xFF00FFu) * keep + ((b >> 8) & 0xFF00FFu) * weight + 0x800080u) & 0xFF00FF00u;
  return alphaGreen | redBlue;
}

// Draws the screen into a picture of its layout's target. An axis that needs no filtering can
// be left at the screen's size (`enlargeBoth` false) for the graphics card to enlarge by a whole
// number; with `enlargeBoth` the picture is the target's full size, to be copied one to one.
// It keeps the rows it worked out, and works out again only those whose screen row or colours
// changed since its last draw: in play a frame changes a dozen or so of the 200 rows.
class ScreenScaler {
 public:
  ScreenScaler(const ScreenLayout& layout, bool enlargeBoth);

  int width() const { return static_cast<int>(columns_.size()); }
  int height() const { return static_cast<int>(rows_.size()); }
  // Compares the screen with the one last taken, the one comparison of a frame, and works
  // out again the kept rows it changed; false when nothing changed. Then write() or
  // writeChanges() puts the picture out.
  bool take(const PixelMemory& pixels, const ArgbColours& colours);
  // Whether `pixels` in `colours` is the screen last taken.
  bool holds(const PixelMemory& pixels, const ArgbColours& colours) const {
    return taken_ && pixels == takenPixels_ && colours == takenColours_;
  }
  // `out`: height() rows of width() pixels, each row `pitch` bytes after the one above. Every
  // row is written, whatever `out` held before.
  void write(void* out, int pitch) { writeRows(out, pitch, true); }
  // The same into an `out` that still holds this scaler's last picture, as a window surface
  // keeps it from one frame to the next: only the pixels the last take changed are written,
  // and changes() names them.
  void writeChanges(void* out, int pitch) { writeRows(out, pitch, false); }
  // The rectangles of the picture that writeChanges() wrote, top to bottom: each screen row's
  // changed columns, widened to the picture pixels that take from them, and the picture rows
  // of the same columns one above the other put together.
  const std::vector<PixelRect>& changes() const { return changes_; }
  // take() and then write() or writeChanges().
  void draw(const PixelMemory& pixels, const ArgbColours& colours, void* out, int pitch) {
    take(pixels, colours);
    write(out, pitch);
  }
  void drawChanges(const PixelMemory& pixels, const ArgbColours& colours, void* out, int pitch) {
    take(pixels, colours);
    writeChanges(out, pitch);
  }
  // The same picture worked out pixel by pixel from the taps, the way every size can take; draw
  // takes it only where the picture needs it, and must give the same bits wherever it does not.
  // It keeps nothing for the next draw.
  void drawByTaps(const PixelMemory& pixels, const ArgbColours& colours, void* out, int pitch);

 private:
  void writeRows(void* out, int pitch, bool everyRow);
  // The columns of the picture row of `tap` that the last take changed, [first, end).
  std::pair<int, int> changedColumns(const ScalingTap& tap) const;
  void scaleAcrossByTaps(const std::uint8_t* in, const ArgbColours& colours, std::uint32_t* across);
  void widenAcross(const std::uint8_t* in, const ArgbColours& colours, std::uint32_t* across);

  std::vector<ScalingTap> columns_;
  std::vector<ScalingTap> rows_;
  int widening_ = 0;  // across, each screen pixel repeated this many times; 0: blends across
  std::vector<std::uint32_t> screenRows_;   // each screen row, converted and scaled across
  std::vector<int> blendSlots_;             // each picture row's row in blendedRows_, or -1
  std::vector<std::uint32_t> blendedRows_;  // the picture rows blended from two screen rows
  // Each screen column's picture columns, [first, end).
  std::vector<std::pair<int, int>> columnSpans_;
  // What the rows above were made from, and each screen row's columns the last take changed,
  // [first, end), empty where it did not change.
  bool taken_ = false;
  PixelMemory takenPixels_{};
  ArgbColours takenColours_{};
  std::array<std::pair<int, int>, screenHeight> changed_{};
  std::vector<PixelRect> changes_;  // room for every picture row, so that a frame takes no heap
};

}  // namespace kestrum
