// Enlarged pixel art in the story colours, and the starry backdrop the story plays in.
#include "dataset/story_craft.h"

#include <cmath>

#include "dataset/craft.h"
#include "dataset/scenery.h"
#include "dataset/standard_colours.h"
#include "dataset/texture.h"

namespace kestrum::art {
namespace {

// Where each of the sprite's colours sits on the story's ramps.
struct Shade {
  const std::vector<std::uint8_t>* ramp;
  double level;
};

Shade shadeOf(std::uint8_t colour) {
  switch (colour) {
    case ega::white:
      return {&story::metal, 0.95};
    case ega::lightGrey:
      return {&story::metal, 0.62};
    case ega::darkGrey:
      return {&story::metal, 0.25};
    case ega::lightCyan:
      return {&story::glass, 0.75};
    case ega::cyan:
      return {&story::glass, 0.35};
    case ega::lightRed:
      return {&story::stripe, 0.8};
    case ega::red:
      return {&story::stripe, 0.4};
    case ega::yellow:
      return {&story::fire, 0.85};
    default:
      return {nullptr, 0};
  }
}

Canvas inStoryColours(const Canvas& art) {
  Canvas out(art.width(), art.height());
  out.paintAll([&](int x, int y) {
    const Shade shade = shadeOf(art.at(x, y));
    if (shade.ramp == nullptr) return -1;
    // Lit from above: a little lighter at the top of the shape, darker at its bottom.
    const double light = shade.level + (0.5 - (y + 0.5) / art.height()) * 0.3;
    return int{Ramp(*shade.ramp).pick(light, x, y)};
  });
  return out;
}

}  // namespace

Canvas storyCraft(int doublings) {
  return inStoryColours(smoothEnlarged(craftPixels(), doublings));
}

Canvas storyMissile(int doublings) {
  return inStoryColours(smoothEnlarged(missilePixels(), doublings));
}

void drawStorySpace(Canvas& canvas, std::uint32_t seed, int horizon) {
  const Ramp haze(story::nebula);
  canvas.paintAll([&](int x, int y) {
    // A band of haze across the sky, thinning out towards its edges.
    const double band = 1 - std::abs((y - 0.35 * x - 20) / 70.0);
    const double n = fractalNoise(x / 40.0, y / 30.0, seed) * band;
    if (n < 0.3) return -1;
    return int{haze.pick((n - 0.3) * 2.5, x, y)};
  });
  // The planet: a wide arc, lit from the upper right.
  const double radius = 600;
  drawPlanet(canvas, {200, horizon + radius, radius, 0.4, -0.92, Ramp(story::planet),
                      Ramp({story::planet[5], story::planet[6], story::planet[7]}), 1.5, seed});
  Scatter scatter(seed);
  scatterStars(canvas, scatter, 110, {0, 0, screenWidth - 1, horizon + 60},
               {ega::darkGrey, ega::lightGrey, ega::darkGrey, ega::white},
               [&](int x, int y) { return canvas.at(x, y) == 0; });
}

}  // namespace kestrum::art
