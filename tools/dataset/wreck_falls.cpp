// da3.dat: the wreck falls towards the planet, under the smoke of the blast. The palette is
// replaced entry by entry while it is shown; the smoke's entries come first, the fire's next
// and the planet's last, so the dusk comes down over the picture from the top.
#include <cmath>

#include "dataset/pictures.h"
#include "dataset/scenery.h"
#include "dataset/standard_colours.h"
#include "dataset/story_craft.h"
#include "dataset/texture.h"
#include "dataset/wreckage.h"

namespace kestrum::art {

PixelMemory wreckFalls() {
  Canvas picture(screenWidth, screenHeight);
  drawStorySpace(picture, 23, 118);

  // What is left of the blast: a cloud of smoke across the top.
  const Ramp smoke(story::smoke);
  picture.paint(0, 0, screenWidth - 1, 90, [&](int x, int y) {
    const double fade = 1 - y / 90.0;
    const double n =
        fractalNoise(x / 34.0, y / 20.0, 77, 5) * (0.55 + 0.65 * fade) - std::abs(x - 110) / 520.0;
    if (n < 0.42) return -1;
    return int{smoke.pick((n - 0.42) * 2.4, x, y)};
  });

  // Two pieces of the craft, falling and burning.
  const Canvas craft = storyCraft(1);
  const double angle = 0.55;  // the way they fall: down and to the right
  const double dx = std::cos(angle), dy = std::sin(angle);
  const Canvas rear = rotated(craftPiece(craft, 0, 46, 41), 0.9);
  const Canvas front = rotated(craftPiece(craft, 62, craft.width(), 42), -0.5);
  drawTrail(picture, 168, 94, -dx, -dy, 120, 7, 3);
  drawTrail(picture, 230, 68, -dx, -dy * 0.9, 110, 5, 4);
  picture.draw(rear, 168 - rear.width() / 2, 94 - rear.height() / 2, 0);
  picture.draw(front, 230 - front.width() / 2, 68 - front.height() / 2, 0);
  return picture.screen();
}

}  // namespace kestrum::art
