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

ScreenScaler::ScreenScaler(const ScreenLayout& layout, bool enlargeBoth) {
  const bool filterAcross = layout.prescaledWidth != layout.target.width;
  const bool filterDown = layout.prescaledHeight != layout.target.height;
  columns_ = enlargeBoth || filterAcross
                 ? scalingTaps(screenWidth, layout.prescaledWidth, layout.target.width)
                 : scalingTaps(screenWidth, screenWidth, screenWidth);
  rows_ = enlargeBoth || filterDown
              ? scalingTaps(screenHeight, layout.prescaledHeight, layout.target.height)
              : scalingTaps(screenHeight, screenHeight, screenHeight);
  screenRows_.resize(columns_.size() * screenHeight);
}

void ScreenScaler::draw(const PixelMemory& pixels, const ArgbColours& colours, void* out,
                        int pitch) {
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
