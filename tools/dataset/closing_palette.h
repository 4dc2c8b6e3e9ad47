// da6.dat: the standard sixteen, dusk versions of the story's colours, and the closing ramps.
#pragma once

#include "dataset/canvas.h"
#include "runtime/screen.h"

namespace kestrum::art {

// The entries of da6.dat that the closing picture is painted with, each ramp dark to light.
struct ClosingRamps {
  Ramp sky{{0}};     // from the top of the sky down to the glow at the horizon
  Ramp sun{{0}};     // the setting sun, its edge to its middle
  Ramp cloud{{0}};   // thin clouds lit from below
  Ramp ground{{0}};  // the dark land, up to the light on its ridges
  Ramp gold{{0}};    // the lettering
  Ramp smoke{{0}};
  Ramp ember{{0}};
};

const ClosingRamps& closingRamps();

}  // namespace kestrum::art
