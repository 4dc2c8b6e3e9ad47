// The screen as an indexed 8-bit PNG file, made in memory for the page's screenshot download.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/screen.h"

namespace kestrum {

// Its pixels with the palette widened to 8 bits, as the desktop's screenshots and dumps hold
// them. The image data is deflate's stored blocks: the browser edition carries no compressor,
// and a 65 kB download needs none.
std::vector<std::uint8_t> screenPng(const PixelMemory& pixels, const Palette& palette);

}  // namespace kestrum
