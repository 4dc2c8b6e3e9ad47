// da2.dat: the craft bursts apart in a ball of fire.
#include <cmath>

#include "dataset/pictures.h"
#include "dataset/scenery.h"
#include "dataset/standard_colours.h"
#include "dataset/story_craft.h"
#include "dataset/texture.h"
#include "dataset/wreckage.h"

namespace kestrum::art {

// Paints the burst from back to front around the point (160, 98): space, the ring of the blast,
// the two halves of the craft, the shards, and last the fireball with its sparks. Each layer
// covers the one before it, so the order of the steps decides what stays visible. One Scatter
// feeds first the shards and then the sparks, so one more draw in the shard loop changes
// everything drawn from it afterwards.
PixelMemory craftBursts() {
  Canvas picture(screenWidth, screenHeight);
  drawStorySpace(picture, 11, 160);

  // The ring of the blast, racing outwards.
  const double cx = 160, cy = 98;
  const Ramp ring({ega::black, story::planet[5], story::planet[6], story::planet[7]});
  picture.paint(0, 0, screenWidth - 1, screenHeight - 1, [&](int x, int y) {
    // Dividing the distance across by 1.6 makes the ring an ellipse: it reaches 62 pixels up and
    // down but about 99 to each side.
    const double r = std::hypot((x + 0.5 - cx) / 1.6, y + 0.5 - cy);
    const double d = std::abs(r - 62);
    if (d > 1.5) return -1;
    // The noise depends on the angle alone, so where it falls below 0.45 the gap cuts through the
    // whole thickness of the ring.
    const double n = valueNoise(std::atan2(y - cy, x - cx) * 7, 0.5, 4);
    if (n < 0.45) return -1;
    const std::uint8_t colour = ring.pick((1 - d / 1.5) * (n - 0.2) * 1.6, x, y);
    return colour == 0 ? -1 : int{colour};
  });

  const Canvas craft = storyCraft(2);
  const Canvas rear = rotated(craftPiece(craft, 0, 88, 31), 0.28);
  const Canvas front = rotated(craftPiece(craft, 128, craft.width(), 32), -0.42);
  // Half of each turned canvas's own size is taken off, which centres the pieces on (72, 74) and
  // (252, 122) whatever size the turn gives them.
  picture.draw(rear, 72 - rear.width() / 2, 74 - rear.height() / 2, 0);
  picture.draw(front, 252 - front.width() / 2, 122 - front.height() / 2, 0);

  // Shards flung out in every direction.
  Scatter scatter(17);
  const Ramp metal(story::metal);
  for (int i = 0; i < 22; ++i) {
    const double a = scatter.unit() * 6.2831853;
    const double r = 40 + scatter.unit() * 70;
    const double sx = cx + std::cos(a) * r * 1.4, sy = cy + std::sin(a) * r * 0.8;
    const double size = 2 + scatter.unit() * 5;
    const double turn = scatter.unit() * 3.14159;
    std::vector<Point> shard;
    for (int k = 0; k < 3; ++k) {
      const double ka = turn + k * 2.1 + scatter.unit() * 0.6;
      shard.push_back({sx + std::cos(ka) * size * (k == 0 ? 1.6 : 1), sy + std::sin(ka) * size});
    }
    // Stopping at size - 2 leaves room for the shade + 1 used below.
    const int shade = scatter.between(3, static_cast<int>(metal.size()) - 2);
    picture.polygon(shard, metal[shade]);
    // Lit on the side that faces the blast.
    shard[0] = {(shard[0].x + shard[1].x + shard[2].x) / 3,
                (shard[0].y + shard[1].y + shard[2].y) / 3};
    // The first corner now lies at the centroid, so this covers just a third of the shard, one
    // step brighter.
    picture.polygon(shard, metal[shade + 1]);
  }

  drawFireball(picture, cx, cy, 46, 9);
  // Sparks.
  const Ramp fire(story::fire);
  for (int i = 0; i < 40; ++i) {
    const double a = scatter.unit() * 6.2831853;
    const double r0 = 30 + scatter.unit() * 30, r1 = r0 + 6 + scatter.unit() * 18;
    picture.line(
        static_cast<int>(cx + std::cos(a) * r0 * 1.3), static_cast<int>(cy + std::sin(a) * r0),
        static_cast<int>(cx + std::cos(a) * r1 * 1.3), static_cast<int>(cy + std::sin(a) * r1),
        fire[scatter.between(5, static_cast<int>(fire.size()) - 1)]);
  }
  return picture.screen();
}

}  // namespace kestrum::art
