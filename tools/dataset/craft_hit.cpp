// da1.dat: the missile strikes the craft from below.
#include <cmath>
#include <vector>

#include "dataset/pictures.h"
#include "dataset/scenery.h"
#include "dataset/standard_colours.h"
#include "dataset/story_craft.h"
#include "dataset/texture.h"

namespace kestrum::art {

// Paints the hit from back to front: space, streaks, craft, smoke, missile and flash. The last
// three all hang on the point (166, 112) and one angle: the flash sits on the point, the missile's
// middle lies 36 pixels back along the angle, and the smoke starts 62 pixels back. Rows count
// downwards, so a positive angle leads to the lower right.
PixelMemory craftHit() {
  Canvas picture(screenWidth, screenHeight);
  drawStorySpace(picture, 11, 160);

  // Streaks of speed behind the craft.
  Scatter scatter(3);
  for (int i = 0; i < 14; ++i) {
    const int y = scatter.between(70, 122);
    const int x = scatter.between(0, 60);
    picture.line(x, y, x + scatter.between(20, 60), y, story::metal[scatter.between(0, 3)]);
  }

  const Canvas craft = storyCraft(2);
  picture.draw(craft, 10, 96 - craft.height() / 2, 0);

  // The missile comes up from the lower right, its smoke behind it.
  const double angle = 0.42;
  const double noseX = 166, noseY = 112;
  const Ramp smoke(story::smoke);
  for (int i = 0; i < 40; ++i) {
    // From the first puff to the last the distance grows from 62 to about 208 and the radius from
    // 4 to nearly 18, while the strength falls from 0.75 to about 0.31.
    const double t = i / 40.0;
    const double x = noseX + (62 + t * 150) * std::cos(angle);
    const double y = noseY + (62 + t * 150) * std::sin(angle);
    drawGlow(picture, x + scatter.between(-3, 3), y + scatter.between(-3, 3), 4 + t * 14, smoke,
             0.75 - t * 0.45);
  }
  const Canvas missile = rotated(storyMissile(2), angle);
  picture.draw(missile, static_cast<int>(noseX + 36 * std::cos(angle)) - missile.width() / 2,
               static_cast<int>(noseY + 36 * std::sin(angle)) - missile.height() / 2, 0);

  // The flash where the nose meets the hull.
  const Ramp fire(story::fire);
  // drawGlow leaves the picture alone where the ramp gives 0, so black in front lets the flash
  // fade out at its rim.
  std::vector<std::uint8_t> fading{ega::black};
  fading.insert(fading.end(), story::fire.begin() + 3, story::fire.end());
  drawGlow(picture, noseX, noseY, 26, Ramp(fading), 1.2);
  picture.paint(0, 0, screenWidth - 1, screenHeight - 1, [&](int x, int y) {
    const double dx = x + 0.5 - noseX, dy = y + 0.5 - noseY;
    const double r = std::hypot(dx, dy);
    const double a = std::atan2(dy, dx);
    // The first cosine peaks six times in a turn and the second eight; the high powers narrow the
    // peaks to thin rays of up to 55 and 35 pixels.
    const double spikes = std::pow(std::abs(std::cos(a * 3.0 + 0.5)), 40) * 55 +
                          std::pow(std::abs(std::cos(a * 4.0 + 1.3)), 60) * 35;
    const double reach = 9 + spikes;
    if (r > reach) return -1;
    const double t = 1 - r / reach;
    return t < 0.15 ? -1 : int{fire.pick(0.55 + t * 0.8, x, y)};
  });
  return picture.screen();
}

}  // namespace kestrum::art
