// The processor's share of the picture: rows scaled across once, then copied or blended down.
#include "window/screen_scaling.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kestrum {

std::vector<ScalingTap> scalingTaps(int screenSize, int prescaledSize, int targetSize) {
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
    const long fixed = std::lrint(position * (static_cast<float>(prescaledSize) * 256.0f) - 128.0f);
    const long left = fixed >> 8;  // rounds down, also before the first pixel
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
  const std::size_t blocked = width / pixelsABlock * pixelsABlock;
  for (std::size_t x = 0; x < blocked; x += pixelsABlock) {
    Bytes a;
    Bytes b;
    std::memcpy(&a, upper + x, sizeof a);
    std::memcpy(&b, lower + x, sizeof b);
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
  columns_ = enlargeBoth || filterAcross
                 ? scalingTaps(screenWidth, layout.prescaledWidth, layout.target.width)
                 : scalingTaps(screenWidth, screenWidth, screenWidth);
  rows_ = enlargeBoth || filterDown
              ? scalingTaps(screenHeight, layout.prescaledHeight, layout.target.height)
              : scalingTaps(screenHeight, screenHeight, screenHeight);
  widening_ = wholeWidening(columns_);
  screenRows_.resize(columns_.size() * screenHeight);
}

void ScreenScaler::scaleAcrossByTaps(const PixelMemory& pixels, const ArgbColours& colours) {
  const std::size_t width = columns_.size();
  for (int row = 0; row < screenHeight; ++row) {
    const std::uint8_t* in = pixels.data() + static_cast<std::size_t>(row) * screenWidth;
    std::uint32_t* across = screenRows_.data() + static_cast<std::size_t>(row) * width;
    for (std::size_t x = 0; x < width; ++x) {
      const ScalingTap& tap = columns_[x];
      const std::uint32_t colour = colours[in[tap.first]];
      across[x] =
          tap.weight == 0 ? colour : blendColours(colour, colours[in[tap.second]], tap.weight);
    }
  }
}

namespace {

// Each screen pixel's colour `factor` times over: a known factor lets the compiler unroll it.
template <std::size_t factor>
void widen(const PixelMemory& pixels, const ArgbColours& colours, std::uint32_t* across) {
  for (const std::uint8_t pixel : pixels) {
    const std::uint32_t colour = colours[pixel];
    for (std::size_t k = 0; k < factor; ++k) across[k] = colour;
    across += factor;
  }
}

}  // namespace

void ScreenScaler::widenAcross(const PixelMemory& pixels, const ArgbColours& colours) {
  std::uint32_t* across = screenRows_.data();
  switch (widening_) {
    case 1:
      return widen<1>(pixels, colours, across);
    case 2:
      return widen<2>(pixels, colours, across);
    case 3:
      return widen<3>(pixels, colours, across);
    case 4:
      return widen<4>(pixels, colours, across);
    default:
      break;
  }
  const auto factor = static_cast<std::size_t>(widening_);
  for (const std::uint8_t pixel : pixels) {
    const std::uint32_t colour = colours[pixel];
    std::fill_n(across, factor, colour);
    across += factor;
  }
}

void ScreenScaler::draw(const PixelMemory& pixels, const ArgbColours& colours, void* out,
                        int pitch) {
  if (widening_ > 0) {
    widenAcross(pixels, colours);
  } else {
    scaleAcrossByTaps(pixels, colours);
  }
  const std::size_t width = columns_.size();
  auto* rowStart = static_cast<std::uint8_t*>(out);
  for (const ScalingTap& tap : rows_) {
    auto* line = reinterpret_cast<std::uint32_t*>(rowStart);
    const std::uint32_t* upper = screenRows_.data() + tap.first * width;
    if (tap.weight == 0) {
      std::memcpy(line, upper, width * sizeof *line);
    } else {
      blendRows(upper, screenRows_.data() + tap.second * width, line, width, tap.weight);
    }
    rowStart += pitch;
  }
}

void ScreenScaler::drawByTaps(const PixelMemory& pixels, const ArgbColours& colours, void* out,
                              int pitch) {
  scaleAcrossByTaps(pixels, colours);
  const std::size_t width = columns_.size();
  auto* rowStart = static_cast<std::uint8_t*>(out);
  for (const ScalingTap& tap : rows_) {
    auto* line = reinterpret_cast<std::uint32_t*>(rowStart);
    const std::uint32_t* upper = screenRows_.data() + tap.first * width;
    if (tap.weight == 0) {
      std::memcpy(line, upper, width * sizeof *line);
    } else {
      const std::uint32_t* lower = screenRows_.data() + tap.second * width;
      for (std::size_t x = 0; x < width; ++x)
        line[x] = blendColours(upper[x], lower[x], tap.weight);
    }
    rowStart += pitch;
  }
}

}  // namespace kestrum
