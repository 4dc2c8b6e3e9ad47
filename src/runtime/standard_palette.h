// The default palette of the 320x200 256-colour mode.
#pragma once

#include "runtime/screen.h"

namespace kestrum {

const Palette& standardPalette();

}  // namespace kestrum
