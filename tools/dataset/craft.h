// The player's craft and the missile as pixel art in the sixteen standard colours.
#pragma once

#include "dataset/canvas.h"

namespace kestrum::art {

// 51 x 10 pixels, facing right, nose at the right edge.
Canvas craftPixels();
// 14 x 9 pixels, flying left, nose at the left edge.
Canvas missilePixels();

}  // namespace kestrum::art
