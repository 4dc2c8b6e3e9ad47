// The screen's indexed pixels as the 32-bit pixels of the window's texture.
#pragma once

#include <array>
#include <cstdint>

#include "runtime/screen.h"

namespace kestrum {

// Opaque 0xAARRGGBB for each palette index, the levels widened to 8 bits.
using ArgbColours = std::array<std::uint32_t, 256>;
ArgbColours argbColours(const Palette& palette);

// Writes the 320x200 pixels through `colours`, top row first; each row of `out` starts `pitch`
// bytes after the one above it (at least 4 x 320), as a locked streaming texture gives it.
void convertPixels(const PixelMemory& pixels, const ArgbColours& colours, void* out, int pitch);

}  // namespace kestrum
