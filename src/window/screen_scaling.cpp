// The processor's share of the picture: rows scaled across once, then copied or blended down.
#include "window/screen_scaling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kestrum {

// Works in two stages, across and then down, from taps that the constructor works out once for
// each axis. take() finds what differs from the screen it kept, scales those screen rows across
// into screenRows_, then blends pairs of them into blendedRows_; writeRows() only copies finished
// rows out. The two halves share changed_, which each take() overwrites, so the changes of one
// take must be written before the next, or an output updated by changes alone misses them.
// drawByTaps() reads the same taps but none of the kept rows.
std::vector<ScalingTap> scalingTaps(int screenSize, int prescaledSize, int targetSize) {
  // At least 1, because the taps below divide by it.
  const int factor = std::max(prescaledSize / screenSize, 1);
  std::vector<ScalingTap> taps(static_cast<std::size_t>(std::max(targetSize, 0)));
  for (int i = 0; i < targetSize; ++i) {
    // With 320 pixels enlarged to 640 the factor is 2: picture pixels 0 and 1 take screen pixel 0,
    // and 2 and 3 take screen pixel 1.
    if (prescaledSize == targetSize) {  // no filtering: each screen pixel repeated
      const auto pixel = static_cast<std::uint16_t>(i / factor);
      taps[i] = {pixel, pixel, 0};
      continue;
    }
    // The centre of picture pixel i in the enlarged image, in 256ths of its pixels, counted
    // from the centre of its first pixel: the driver's arithmetic, in single precision.
    const float position = (static_cast<float>(i) + 0.5f) / static_cast<float>(targetSize);
    // For 320 pixels enlarged to 960 and filtered to 800, picture pixel 2 gives 2.5 / 800 * 245760
    // - 128 = 640: left is 2 and the weight 128. Enlarged pixels 2 and 3 belong to screen pixels 0
    // and 1, so it is half of each.
    const long fixed = std::lrint(position * (static_cast<float>(prescaledSize) * 256.0f) - 128.0f);
    const long left = fixed >> 8;  // rounds down, also before the first pixel
    auto clamped = [&](long pixel) {
      return static_cast<std::uint16_t>(std::clamp<long>(pixel, 0, prescaledSize - 1) / factor);
    };
    // The low eight bits go with the rounding down of `left`, also below zero: -77 is -1 * 256 +
    // 179.
    const ScalingTap tap{clamped(left), clamped(left + 1), static_cast<std::uint16_t>(fixed & 255)};
    // Two copies of one screen pixel blend to that pixel: no blend needed.
    taps[i] = tap.first == tap.second ? ScalingTap{tap.first, tap.first, 0} : tap;
  }
  return taps;
}

namespace {

// Across an axis of taps that only repeat pixels: the number of times each is repeated, or 0.
int wholeWidening(const std::vector<ScalingTap>& taps) {
  // Also keeps the factor below from being 0, since a size that passes is at least screenWidth.
  if (taps.empty() || taps.size() % screenWidth != 0) return 0;
  const auto factor = static_cast<int>(taps.size() / screenWidth);
  for (std::size_t x = 0; x < taps.size(); ++x) {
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
  const auto keep = static_cast<std::uint16_t>(256 - weight);
  const auto share = static_cast<std::uint16_t>(weight);
  constexpr std::size_t pixelsABlock = sizeof(Bytes) / sizeof *line;
  // Four pixels make a block: of 1366 pixels, 1364 go in blocks and the last two singly.
  const std::size_t blocked = width / pixelsABlock * pixelsABlock;
  for (std::size_t x = 0; x < blocked; x += pixelsABlock) {
    Bytes a;
    Bytes b;
    // Copied through memcpy because a row may start at an address that is not a multiple of 16.
    std::memcpy(&a, upper + x, sizeof a);
    std::memcpy(&b, lower + x, sizeof b);
    // At most 255 * 256 + 128 = 65408, so 16 bits do not overflow. The 128 rounds to nearest: 10
    // and 20 at weight 64 give 3328, and 3328 >> 8 is 13.
    const Words mixed =
        __builtin_convertvector(a, Words) * keep + __builtin_convertvector(b, Words) * share + 128;
    const Bytes result = __builtin_convertvector(mixed >> 8, Bytes);
    std::memcpy(line + x, &result, sizeof result);
  }
  for (std::size_t x = blocked; x < width; ++x) line[x] = blendColours(upper[x], lower[x], weight);
}

}  // namespace

ScreenScaler::ScreenScaler(const ScreenLayout& layout, bool enlargeBoth) {
  const bool filterAcross = layout.prescaledWidth != layout.target.width;
  const bool filterDown = layout.prescaledHeight != layout.target.height;
  // The axes are decided separately: without `enlargeBoth` the picture can be filtered across and
  // still be screenHeight rows high, or the other way round.
  columns_ = enlargeBoth || filterAcross
                 ? scalingTaps(screenWidth, layout.prescaledWidth, layout.target.width)
                 : scalingTaps(screenWidth, screenWidth, screenWidth);
  rows_ = enlargeBoth || filterDown
              ? scalingTaps(screenHeight, layout.prescaledHeight, layout.target.height)
              : scalingTaps(screenHeight, screenHeight, screenHeight);
  widening_ = wholeWidening(columns_);
  screenRows_.resize(columns_.size() * screenHeight);
  int blended = 0;
  // Weights 0, 128, 0, 64 give the slots -1, 0, -1, 1, so memory is taken only for rows that
  // blend.
  for (const ScalingTap& tap : rows_) blendSlots_.push_back(tap.weight == 0 ? -1 : blended++);
  blendedRows_.resize(columns_.size() * static_cast<std::size_t>(blended));
  // Each screen column's picture columns: the first that takes from it or from a column after
  // it, and the end of those that take from it or from one before, so that a run of screen
  // columns covers its picture columns even where a small window skips some.
  const int width = this->width();
  // {width, 0} is an empty span that the first minimum and maximum replace.
  columnSpans_.assign(screenWidth, {width, 0});
  for (int x = 0; x < width; ++x) {
    const ScalingTap& tap = columns_[x];
    // A tap of weight 0 can still name a different `second`; it adds no colour, so it must not
    // widen that column's span.
    for (const int column : {int{tap.first}, tap.weight == 0 ? int{tap.first} : int{tap.second}}) {
      columnSpans_[column].first = std::min(columnSpans_[column].first, x);
      columnSpans_[column].second = std::max(columnSpans_[column].second, x + 1);
    }
  }
  // From right to left, so that each column sees the minimum of all those after it. With 320
  // columns filtered straight to 100, picture pixel 0 takes columns 1 and 2 and pixel 1 takes 4
  // and 5; column 3 ends up as [1, 1), which is empty.
  for (int column = screenWidth - 2; column >= 0; --column) {
    columnSpans_[column].first =
        std::min(columnSpans_[column].first, columnSpans_[column + 1].first);
  }
  for (int column = 1; column < screenWidth; ++column) {
    columnSpans_[column].second =
        std::max(columnSpans_[column].second, columnSpans_[column - 1].second);
  }
  changes_.reserve(rows_.size());
}

void ScreenScaler::scaleAcrossByTaps(const std::uint8_t* in, const ArgbColours& colours,
                                     std::uint32_t* across) {
  std::array<std::uint32_t, screenWidth> row;
  // Palette indices cannot be averaged, so they become colours before any blend, once for each
  // screen pixel however many taps read it.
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
  // Called only with widening_ above 0. The general loop at the end gives the same pixels for
  // larger factors.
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
  const auto factor = static_cast<std::size_t>(widening_);
  for (int x = 0; x < screenWidth; ++x) {
    std::fill_n(across, factor, colours[in[x]]);
    across += factor;
  }
}

bool ScreenScaler::take(const PixelMemory& pixels, const ArgbColours& colours) {
  bool any = false;
  // New colours can alter pixels whose indices stayed the same, so every row then counts as
  // changed over its full width.
  if (!taken_ || colours != takenColours_) {
    changed_.fill({0, screenWidth});
    takenPixels_ = pixels;
    takenColours_ = colours;
    taken_ = true;
    any = true;
  } else {
    for (int row = 0; row < screenHeight; ++row) {
      const std::size_t start = static_cast<std::size_t>(row) * screenWidth;
      const std::uint8_t* now = pixels.data() + start;
      std::uint8_t* was = takenPixels_.data() + start;
      if (std::memcmp(now, was, screenWidth) == 0) {
        changed_[row] = {0, 0};
        continue;
      }
      // The rows are known to differ, so both scans stop without a bounds check. Changes at
      // columns 10 and 200 give {10, 201}, with the equal pixels between them included.
      int first = 0;
      while (now[first] == was[first]) ++first;
      int end = screenWidth;
      while (now[end - 1] == was[end - 1]) --end;
      changed_[row] = {first, end};
      // Outside the span the two rows are already equal, so this makes the kept row whole again.
      std::memcpy(was + first, now + first, static_cast<std::size_t>(end - first));
      any = true;
    }
  }
  // Every span in changed_ is empty here, so a writeChanges() that follows writes nothing.
  if (!any) return false;
  const std::size_t width = columns_.size();
  for (int row = 0; row < screenHeight; ++row) {
    if (changed_[row].first == changed_[row].second) continue;
    const std::uint8_t* in = takenPixels_.data() + static_cast<std::size_t>(row) * screenWidth;
    std::uint32_t* across = screenRows_.data() + static_cast<std::size_t>(row) * width;
    if (widening_ > 0) {
      widenAcross(in, colours, across);
    } else {
      scaleAcrossByTaps(in, colours, across);
    }
  }
  // Only after all the screen rows are done, since a blend reads two of them and either may be
  // new.
  for (std::size_t y = 0; y < rows_.size(); ++y) {
    const ScalingTap& tap = rows_[y];
    if (tap.weight == 0) continue;
    const auto [first, end] = changedColumns(tap);
    // No picture column takes from the changed ones, so the blended row kept from before is still
    // right.
    if (first >= end) continue;
    blendRows(screenRows_.data() + tap.first * width, screenRows_.data() + tap.second * width,
              blendedRows_.data() + static_cast<std::size_t>(blendSlots_[y]) * width, width,
              tap.weight);
  }
  return true;
}

std::pair<int, int> ScreenScaler::changedColumns(const ScalingTap& tap) const {
  auto [first, end] = changed_[tap.first];
  if (tap.weight != 0) {
    const auto [secondFirst, secondEnd] = changed_[tap.second];
    // An empty span is {0, 0}, so taking its minimum would stretch {50, 60} to start at 0; it is
    // replaced instead of merged.
    if (first == end) {
      first = secondFirst;
      end = secondEnd;
    } else if (secondFirst != secondEnd) {
      first = std::min(first, secondFirst);
      end = std::max(end, secondEnd);
    }
  }
  // Must come before the lookup, where an `end` of 0 would index column -1.
  if (first == end) return {0, 0};
  // At twice the width, screen columns {10, 12} become picture columns {20, 24}.
  return {columnSpans_[first].first, columnSpans_[end - 1].second};
}

// Depends on the last take() for the rows and, unless `everyRow`, for the spans. Bytes of `out`
// beyond the picture's width are left alone.
void ScreenScaler::writeRows(void* out, int pitch, bool everyRow) {
  const std::size_t width = columns_.size();
  changes_.clear();
  auto* rowStart = static_cast<std::uint8_t*>(out);
  for (std::size_t y = 0; y < rows_.size(); ++y, rowStart += pitch) {
    const ScalingTap& tap = rows_[y];
    const std::uint32_t* source =
        tap.weight == 0 ? screenRows_.data() + tap.first * width
                        : blendedRows_.data() + static_cast<std::size_t>(blendSlots_[y]) * width;
    if (everyRow) {
      std::memcpy(rowStart, source, width * sizeof *source);
      continue;
    }
    const auto [first, end] = changedColumns(tap);
    if (first >= end) continue;
    std::memcpy(rowStart + static_cast<std::size_t>(first) * sizeof *source, source + first,
                static_cast<std::size_t>(end - first) * sizeof *source);
    const int row = static_cast<int>(y);
    // A screen row repeated three times down gives three picture rows with one span, and so one
    // rectangle of height 3. A different span or a gap between rows starts another.
    if (!changes_.empty() && changes_.back().x == first && changes_.back().width == end - first &&
        changes_.back().y + changes_.back().height == row) {
      ++changes_.back().height;
    } else {
      changes_.push_back({first, row, end - first, 1});
    }
  }
  if (everyRow) changes_.push_back({0, 0, this->width(), height()});
}

// Leaves the taken screen and its changes as they were, so it can come between a take() and its
// write.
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
    // Blended pixels are stored directly as 32-bit values, so `out` and `pitch` must keep each row
    // aligned for them.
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
