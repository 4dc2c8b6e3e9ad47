// The screen as an indexed 8-bit PNG file, made in memory for the page's screenshot download.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/screen.h"

namespace kestrum {

// The image data of a PNG file of the screen before it is compressed: each row its filter byte
// (none) and its pixels.
std::vector<std::uint8_t> screenRows(const PixelMemory& pixels);

// Its pixels with the palette widened to 8 bits, as the desktop's screenshots and dumps hold
// them. The image data is `compressedRows`, screenRows as a zlib stream, when given (the
// browser compresses it, the edition carries no compressor of its own); else deflate's stored
// blocks.
std::vector<std::uint8_t> screenPng(const PixelMemory& pixels, const Palette& palette,
                                    const std::vector<std::uint8_t>* compressedRows = nullptr);

}  // namespace kestrum
