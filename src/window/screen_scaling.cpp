// The processor's share of the picture: rows scaled across once, then copied or blended down.
#include "window/screen_scaling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kestrum {

// Enlarges the indexed screen to 32-bit rows in two passes, driven by a list of taps for each
// axis: a tap names two screen pixels and the weight of the second in 256ths. The constructor
// makes the lists; drawRows then scales changed screen rows across into screenRows_ and makes
// output rows by copying one of them or blending two. Both results are kept between calls, along
// with the pixels and colours they came from, so that a later call redoes only what changed.
// drawByTaps makes the picture without the kept rows.
std::vector<ScalingTap> scalingTaps(int screenSize, int prescaledSize, int targetSize) {
  // At least 1, because it is a divisor below and a prescaled size under the screen's would give
  // 0.
  const int factor = std::max(prescaledSize / screenSize, 1);
  std::vector<ScalingTap> taps(static_cast<std::size_t>(std::max(targetSize, 0)));
  for (int i = 0; i < targetSize; ++i) {
    if (prescaledSize == targetSize) {  // no filtering: each screen pixel repeated
      const auto pixel = static_cast<std::uint16_t>(i / factor);
      taps[i] = {pixel, pixel, 0};
      continue;
    }
    // The centre of picture pixel i in the enlarged image, in 256ths of its pixels, counted
    // from the centre of its first pixel: the driver's arithmetic, in single precision.
    const float position = (static_cast<float>(i) + 0.5f) / static_cast<float>(targetSize);
    // With 320 pixels prescaled to 640 for a target of 800, i = 2 gives 2.5 / 800 * 163840 - 128 =
    // 384: left is 1 and the weight 128, so screen pixels 0 and 1 are mixed half and half. For i =
    // 0 it gives -26: left is -1, and both ends clamp to pixel 0.
    const long fixed = std::lrint(position * (static_cast<float>(prescaledSize) * 256.0f) - 128.0f);
    const long left = fixed >> 8;  // rounds down, also before the first pixel
    // Clamped in the enlarged image, then divided down to a screen pixel: 639 / 2 gives 319, the
    // last column. This stays on the screen as long as prescaledSize is a whole multiple of
    // screenSize.
    auto clamped = [&](long pixel) {
      return static_cast<std::uint16_t>(std::clamp<long>(pixel, 0, prescaledSize - 1) / factor);
    };
    const ScalingTap tap{clamped(left), clamped(left + 1), static_cast<std::uint16_t>(fixed & 255)};
    // Two copies of one screen pixel blend to that pixel: no blend needed.
    taps[i] = tap.first == tap.second ? ScalingTap{tap.first, tap.first, 0} : tap;
  }
  return taps;
}

namespace {

// Across an axis of taps that only repeat pixels: the number of times each is repeated, or 0.
int wholeWidening(const std::vector<ScalingTap>& taps) {
  if (taps.empty() || taps.size() % screenWidth != 0) return 0;
  const auto factor = static_cast<int>(taps.size() / screenWidth);
  for (std::size_t x = 0; x < taps.size(); ++x) {
    // A size that divides evenly is not enough: 960 taps made from a 640 pixel image are three a
    // screen pixel, yet some of them blend.
    if (taps[x] != ScalingTap{static_cast<std::uint16_t>(x / factor),
                              static_cast<std::uint16_t>(x / factor), 0}) {
      return 0;
    }
  }
  return factor;
}

// Sixteen bytes, and the same widened to 16 bits each.
using Bytes = std::uint8_t __attribute__((vector_size(16)));
using Words = std::uint16_t __attribute__((vector_size(32)));

// One row blended with another, byte by byte: each channel alone gives what blendColours gives
// it, and 16 bits hold each product, so sixteen bytes go at a time.
void blendRows(const std::uint32_t* upper, const std::uint32_t* lower, std::uint32_t* line,
               std::size_t width, std::uint32_t weight) {
  // The two weights add up to 256, so a sum is at most 255 * 256 + 128 = 65408 and fits 16 bits.
  // The 128 makes the shift round to nearest.
  const auto keep = static_cast<std::uint16_t>(256 - weight);
  const auto share = static_cast<std::uint16_t>(weight);
  constexpr std::size_t pixelsABlock = sizeof(Bytes) / sizeof *line;
  const std::size_t blocked = width / pixelsABlock * pixelsABlock;
  for (std::size_t x = 0; x < blocked; x += pixelsABlock) {
    Bytes a;
    Bytes b;
    // Copied in and out because the rows need not start on a 16-byte boundary.
    std::memcpy(&a, upper + x, sizeof a);
    std::memcpy(&b, lower + x, sizeof b);
    const Words mixed =
        __builtin_convertvector(a, Words) * keep + __builtin_convertvector(b, Words) * share + 128;
    const Bytes result = __builtin_convertvector(mixed >> 8, Bytes);
    std::memcpy(line + x, &result, sizeof result);
  }
  // The pixels left over when the width is no multiple of four. They have to round as the blocks
  // do, or the right edge would differ.
  for (std::size_t x = blocked; x < width; ++x) line[x] = blendColours(upper[x], lower[x], weight);
}

}  // namespace

ScreenScaler::ScreenScaler(const ScreenLayout& layout, bool enlargeBoth) {
  const bool filterAcross = layout.prescaledWidth != layout.target.width;
  const bool filterDown = layout.prescaledHeight != layout.target.height;
  // Without enlargeBoth, an axis that needs no blend stays at the screen's own size, one tap a
  // pixel, and whoever shows the picture enlarges it.
  columns_ = enlargeBoth || filterAcross
                 ? scalingTaps(screenWidth, layout.prescaledWidth, layout.target.width)
                 : scalingTaps(screenWidth, screenWidth, screenWidth);
  rows_ = enlargeBoth || filterDown
              ? scalingTaps(screenHeight, layout.prescaledHeight, layout.target.height)
              : scalingTaps(screenHeight, screenHeight, screenHeight);
  widening_ = wholeWidening(columns_);
  screenRows_.resize(columns_.size() * screenHeight);
  int blended = 0;
  // Only blended rows get a place in blendedRows_: weights 0, 128, 0, 64 give the slots -1, 0, -1,
  // 1.
  for (const ScalingTap& tap : rows_) blendSlots_.push_back(tap.weight == 0 ? -1 : blended++);
  blendedRows_.resize(columns_.size() * static_cast<std::size_t>(blended));
}

// The new pixels are recorded as drawn here, so the caller has to rescale every flagged row before
// the next call: one passed over would count as current from then on.
void ScreenScaler::findChangedRows(const PixelMemory& pixels, const ArgbColours& colours) {
  // The kept rows hold colours, not indices, so a new palette makes them all out of date even when
  // no pixel changed.
  if (!drawn_ || colours != drawnColours_) {
    changed_.fill(true);
    drawnPixels_ = pixels;
    drawnColours_ = colours;
    drawn_ = true;
    return;
  }
  for (int row = 0; row < screenHeight; ++row) {
    const std::size_t start = static_cast<std::size_t>(row) * screenWidth;
    changed_[row] =
        std::memcmp(pixels.data() + start, drawnPixels_.data() + start, screenWidth) != 0;
    if (changed_[row]) std::memcpy(drawnPixels_.data() + start, pixels.data() + start, screenWidth);
  }
}

void ScreenScaler::scaleAcrossByTaps(const std::uint8_t* in, const ArgbColours& colours,
                                     std::uint32_t* across) {
  std::array<std::uint32_t, screenWidth> row;
  // Colours are looked up before blending, since a mix of two palette indices would mean nothing.
  for (int x = 0; x < screenWidth; ++x) row[x] = colours[in[x]];
  for (const ScalingTap& tap : columns_) {
    const std::uint32_t colour = row[tap.first];
    *across++ = tap.weight == 0 ? colour : blendColours(colour, row[tap.second], tap.weight);
  }
}

namespace {

// Each screen pixel's colour `factor` times over: a known factor lets the compiler unroll it.
template <std::size_t factor>
void widen(const std::uint8_t* in, const ArgbColours& colours, std::uint32_t* across) {
  for (int x = 0; x < screenWidth; ++x) {
    const std::uint32_t colour = colours[in[x]];
    for (std::size_t k = 0; k < factor; ++k) across[k] = colour;
    across += factor;
  }
}

}  // namespace

void ScreenScaler::widenAcross(const std::uint8_t* in, const ArgbColours& colours,
                               std::uint32_t* across) {
  switch (widening_) {
    case 1:
      return widen<1>(in, colours, across);
    case 2:
      return widen<2>(in, colours, across);
    case 3:
      return widen<3>(in, colours, across);
    case 4:
      return widen<4>(in, colours, across);
    default:
      break;
  }
  // Widenings from 5 up, such as 1600 columns. Zero does not come here, because drawRows sends it
  // to scaleAcrossByTaps.
  const auto factor = static_cast<std::size_t>(widening_);
  for (int x = 0; x < screenWidth; ++x) {
    std::fill_n(across, factor, colours[in[x]]);
    across += factor;
  }
}

// With `everyRow` false, `out` must still hold the picture of the call before, as unchanged rows
// are skipped. With it true they are written too, but from the kept rows, without scaling or
// blending them again.
void ScreenScaler::drawRows(const PixelMemory& pixels, const ArgbColours& colours, void* out,
                            int pitch, bool everyRow) {
  findChangedRows(pixels, colours);
  const std::size_t width = columns_.size();
  for (int row = 0; row < screenHeight; ++row) {
    if (!changed_[row]) continue;
    const std::uint8_t* in = pixels.data() + static_cast<std::size_t>(row) * screenWidth;
    std::uint32_t* across = screenRows_.data() + static_cast<std::size_t>(row) * width;
    if (widening_ > 0) {
      widenAcross(in, colours, across);
    } else {
      scaleAcrossByTaps(in, colours, across);
    }
  }
  auto* rowStart = static_cast<std::uint8_t*>(out);
  for (std::size_t y = 0; y < rows_.size(); ++y, rowStart += pitch) {
    const ScalingTap& tap = rows_[y];
    // A blended row is out of date when either of its screen rows changed; for a copied row both
    // taps name the same one.
    const bool changed = changed_[tap.first] || changed_[tap.second];
    if (!changed && !everyRow) continue;
    const std::uint32_t* source = screenRows_.data() + tap.first * width;
    if (tap.weight != 0) {
      std::uint32_t* blended =
          blendedRows_.data() + static_cast<std::size_t>(blendSlots_[y]) * width;
      if (changed)
        blendRows(source, screenRows_.data() + tap.second * width, blended, width, tap.weight);
      source = blended;
    }
    std::memcpy(rowStart, source, width * sizeof *source);
  }
}

// Scales every row into memory of its own and leaves the kept rows and change flags alone, so a
// call between two of drawRows does not disturb them.
void ScreenScaler::drawByTaps(const PixelMemory& pixels, const ArgbColours& colours, void* out,
                              int pitch) {
  const std::size_t width = columns_.size();
  std::vector<std::uint32_t> screenRows(width * screenHeight);
  for (int row = 0; row < screenHeight; ++row) {
    scaleAcrossByTaps(pixels.data() + static_cast<std::size_t>(row) * screenWidth, colours,
                      screenRows.data() + static_cast<std::size_t>(row) * width);
  }
  auto* rowStart = static_cast<std::uint8_t*>(out);
  for (const ScalingTap& tap : rows_) {
    auto* line = reinterpret_cast<std::uint32_t*>(rowStart);
    const std::uint32_t* upper = screenRows.data() + tap.first * width;
    if (tap.weight == 0) {
      std::memcpy(line, upper, width * sizeof *line);
    } else {
      const std::uint32_t* lower = screenRows.data() + tap.second * width;
      for (std::size_t x = 0; x < width; ++x)
        line[x] = blendColours(upper[x], lower[x], tap.weight);
    }
    rowStart += pitch;
  }
}

}  // namespace kestrum
