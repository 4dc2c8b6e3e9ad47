// The sign a host writes on the picture while the game stands still.
#pragma once

#include "runtime/screen.h"

namespace kestrum {

// `shown` with "PAUSED" in a dark band across its middle, and, once the player is back
// (`waitsForKey`), how to go on; in the brightest and the darkest colours of its palette, so
// that it reads in the game over's colours too. The game's own screen is never touched.
Screen pausedPicture(const Screen& shown, bool waitsForKey);

}  // namespace kestrum
