// Screen dumps read back, and the colours a 6-bit palette shows as.
#pragma once

#include <filesystem>
#include <vector>

#include "host/png_image.h"
#include "runtime/screen.h"

namespace kestrum::testing {

// A dump's pixels and its 8-bit palette; throws when the file is no indexed PNG.
IndexedImage readDump(const std::filesystem::path& path);

// The colours of the palette widened to 8 bits, as dumps and windows show them.
Rgb8 widened(const Rgb6& colour);
std::vector<Rgb8> widened(const Palette& palette);

}  // namespace kestrum::testing
