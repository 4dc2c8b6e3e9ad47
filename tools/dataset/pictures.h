// The six files of the data set, each drawn by a function of its own.
#pragma once

#include <string>
#include <vector>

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
// The sizes of the desktop icon, in pixels square.
inline constexpr int iconSizes[] = {16, 32, 48, 64, 128, 256};
// The desktop icon, `size` pixels square (one of iconSizes), as a PNG with see-through corners.
void writeIcon(const std::string& path, int size);
// The same badge in each of `sizes`, as one Windows icon file (.ico).
void writeWindowsIcon(const std::string& path, const std::vector<int>& sizes);
// The icon at `size` pixels as a C++ source file defining kestrum::windowIconPixels, for the
// window to set as its own.
void writeIconSource(const std::string& path, int size);

}  // namespace kestrum::art
