// Widening the palette's 6-bit levels to the 8 bits of PNG files and windows.
#pragma once

#include <cstdint>

namespace kestrum {

// A plain shift left by two would make white 252, not 255; copying the top bits into the low
// ones maps 0 to 0 and 63 to 255 and spreads the levels evenly in between.
constexpr std::uint8_t widenLevel(std::uint8_t level) {
  return static_cast<std::uint8_t>((level << 2) | (level >> 4));
}

}  // namespace kestrum
