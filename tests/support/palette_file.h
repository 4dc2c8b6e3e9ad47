// Palette files: 256 entries of three 6-bit levels each, stored blue, green, red.
#pragma once

#include "runtime/screen.h"
#include "support/file_bytes.h"

namespace kestrum::test_support {

// The palette that the first 768 bytes of `file` give; bytes missing at the end read as 0.
Palette paletteOfFile(const Bytes& file);
// The 768 bytes of the palette's file.
Bytes paletteFile(const Palette& palette);

}  // namespace kestrum::test_support
