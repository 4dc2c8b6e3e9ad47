// The six files of the data set, each drawn by a function of its own.
#pragma once

#include <string>

#include "runtime/screen.h"

namespace kestrum::art {

// da5.dat: the sprites where the game cuts them out, around them the title picture.
PixelMemory spriteSheet();
// da1.dat to da3.dat: the missile strikes, the craft bursts, the wreck falls.
PixelMemory craftHit();
PixelMemory craftBursts();
PixelMemory wreckFalls();
// da4.dat: the closing picture, in the colours of da6.dat.
PixelMemory closingPicture();
// da6.dat.
Palette closingPalette();
// The desktop icon, `size` pixels square (64 or 128), as a PNG with a see-through corner.
void writeIcon(const std::string& path, int size);
// The same icon's pixels as a C++ header of RGBA bytes, for the window to build in.
void writeIconHeader(const std::string& path, int size);

}  // namespace kestrum::art
