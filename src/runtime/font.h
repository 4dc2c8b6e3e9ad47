// The game's own 8x8 character set.
#pragma once
#include <array>
#include <cstdint>
namespace kestrum {
// One glyph: 8 rows, top first; bit 7 of a row is the leftmost pixel.
using Glyph = std::array<std::uint8_t, 8>;
// The glyph of an 8-bit character code. Codes outside 0x20..0x7E show as a blank cell.
const Glyph& glyphFor(std::uint8_t code);
}  // namespace kestrum
