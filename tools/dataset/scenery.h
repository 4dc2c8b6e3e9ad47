// Pieces that several pictures share: stars, planets, glows and lettering.
#pragma once

#include <functional>

#include "dataset/canvas.h"
#include "dataset/mask.h"

namespace kestrum::art {

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;  // both corners included
  bool contains(int x, int y, int margin = 0) const {
    return x >= left - margin && x <= right + margin && y >= top - margin && y <= bottom + margin;
  }
};

// `count` stars on black pixels of the box, in the colours given (the first ones commonest).
void scatterStars(Canvas& canvas, Scatter& scatter, int count, const Box& area,
                  const std::vector<std::uint8_t>& colours,
                  const std::function<bool(int, int)>& allowed = nullptr);

// A sphere lit from the direction (lightX, lightY) (a unit vector in the picture plane, with
// some light from the front), shaded along `body` from dark to light, with bands of cloud when
// `cloudSeed` is not 0 and a thin `rim` of light along its lit edge.
struct Planet {
  double cx = 0, cy = 0, radius = 0;
  double lightX = 0, lightY = -1;
  Ramp body{{0}};
  Ramp rim{{0}};
  double rimWidth = 1.5;  // pixels
  std::uint32_t cloudSeed = 0;
};
void drawPlanet(Canvas& canvas, const Planet& planet);

// A soft round glow: `ramp` from its outside (t = 0) to its centre (t = 1), drawn only where
// it is further along the ramp than the pixel already is, so glows add up. Black on the
// ramp leaves the picture as it is, so a ramp from black fades out at the edge.
void drawGlow(Canvas& canvas, double cx, double cy, double radius, const Ramp& ramp,
              double strength = 1.0);

struct LetteringStyle {
  Ramp fill;            // top to bottom of the letters
  int outline = -1;     // colour of a one-pixel outline, or none
  int shadow = -1;      // colour of the drop shadow, or none
  int shadowDepth = 3;  // pixels down and right
  int highlight = -1;   // colour of the letters' top edge, or none
};
// With the mask's top-left corner at (x, y).
void drawLettering(Canvas& canvas, const Mask& letters, int x, int y, const LetteringStyle& style);

}  // namespace kestrum::art
