// The craft, the missile and the burst at the missile's end, at their sprite sizes.
#include "dataset/sprites.h"

#include <cmath>

#include "dataset/craft.h"
#include "dataset/standard_colours.h"

namespace kestrum::art {
namespace {

int width(const Box& box) {
  return box.right - box.left + 1;
}
int height(const Box& box) {
  return box.bottom - box.top + 1;
}

}  // namespace

Canvas playerSprite() {
  Canvas sprite(width(playerBox), height(playerBox));
  // The craft moves five rows a frame and each drawing replaces the whole box: five black rows
  // above and below wipe out where it was.
  sprite.draw(craftPixels(), 1, 5);
  return sprite;
}

Canvas missileSprite() {
  Canvas sprite(width(missileBox), height(missileBox));
  // One column a frame to the left: the black last column wipes out the tail's last position.
  sprite.draw(missilePixels(), 1, 1);
  return sprite;
}

Canvas missileEndSprite() {
  Canvas sprite(width(missileEndBox), height(missileEndBox));
  // A star of flame where the missile's nose was, with sparks flying off.
  const double cx = 11.5, cy = 7.5;
  sprite.paint(1, 1, width(missileEndBox) - 2, height(missileEndBox) - 2, [&](int x, int y) {
    const double dx = x + 0.5 - cx, dy = (y + 0.5 - cy) * 1.2;
    const double r = std::hypot(dx, dy);
    const double angle = std::atan2(dy, dx);
    const double reach = 4.2 + 2.6 * std::pow(std::abs(std::cos(angle * 4)), 3);
    if (r < 1.3) return int{ega::white};
    if (r < 2.6) return int{ega::yellow};
    if (r < reach * 0.7) return int{ega::lightRed};
    if (r < reach) return int{ega::red};
    return -1;
  });
  Scatter sparks(7);
  for (int i = 0; i < 16; ++i) {
    const double angle = sparks.unit() * 6.2831853;
    const double r = 7.5 + sparks.unit() * 3.0;
    const int x = static_cast<int>(std::floor(cx + std::cos(angle) * r * 1.1));
    const int y = static_cast<int>(std::floor(cy + std::sin(angle) * r * 0.8));
    if (x < 1 || y < 1 || x > width(missileEndBox) - 2 || y > height(missileEndBox) - 2) continue;
    sprite.plot(x, y, i % 3 == 0 ? ega::yellow : i % 3 == 1 ? ega::lightRed : ega::brown);
  }
  return sprite;
}

}  // namespace kestrum::art
