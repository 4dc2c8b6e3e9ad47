// Broken pieces, fireballs and trails of fire and smoke.
#include "dataset/wreckage.h"

#include <algorithm>
#include <cmath>

#include "dataset/scenery.h"
#include "dataset/standard_colours.h"
#include "dataset/texture.h"

namespace kestrum::art {

// Cuts pieces out of the craft and paints fire and smoke, with noise that the seed makes
// repeatable. craftPiece returns a new canvas, while drawFireball and drawTrail paint straight
// onto the caller's. A trail is a chain of overlapping glows, so a piece that should stand in
// front of its trail has to be drawn after it.
Canvas craftPiece(const Canvas& craft, int from, int to, std::uint32_t seed) {
  // Cut to the piece's own width, so that it turns about its own middle.
  const int first = std::max(0, from - 8), last = std::min(craft.width() - 1, to + 8);
  Canvas whole(craft.width(), craft.height());
  const Ramp charred({story::metal[0], story::metal[1], story::fire[1], story::fire[3]});
  whole.paintAll([&](int x, int y) {
    const std::uint8_t colour = craft.at(x, y);
    if (colour == 0) return -1;
    // The offset runs from -7 to 7 columns, inside the 8 spare columns kept on each side, so the
    // crop does not clip the ragged edge. Both cuts shift together on a row.
    const double ragged = (valueNoise(y / 3.0, 0.5, seed) - 0.5) * 14;
    const double left = from + ragged, right = to + ragged;
    if (x < left || x > right) return -1;
    const double edge = std::min(x - left, right - x);
    // An end given as column 0 or as the craft's width is the craft's own end, not a break, so it
    // is not charred.
    const bool cutHere = (from > 0 && x - left < 4) || (to < craft.width() && right - x < 4);
    if (cutHere) return int{charred.pick(edge / 4.0, x, y)};
    return int{colour};
  });
  Canvas piece(last - first + 1, craft.height());
  piece.paintAll([&](int x, int y) { return int{whole.at(x + first, y)}; });
  return piece;
}

void drawFireball(Canvas& canvas, double cx, double cy, double radius, std::uint32_t seed) {
  const Ramp fire(story::fire);
  const Ramp smoke(story::smoke);
  // The edge computed below reaches at most 0.78 + 0.42 = 1.2 radii, so a box of 1.5 radii holds
  // the whole ball.
  const auto reach = static_cast<int>(radius * 1.5);
  canvas.paint(static_cast<int>(cx) - reach, static_cast<int>(cy) - reach,
               static_cast<int>(cx) + reach, static_cast<int>(cy) + reach, [&](int x, int y) {
                 const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                 const double r = std::hypot(dx, dy);
                 const double a = std::atan2(dy, dx);
                 // Billows: the edge's distance wanders with the angle, and the inside churns.
                 const double edge =
                     radius * (0.78 + 0.42 * fractalNoise(a * 2.2 + 10, r / radius * 1.2, seed, 3));
                 if (r > edge) return -1;
                 // From 0 at the billowing edge to 1 at the centre; the outer 16 per cent becomes
                 // smoke.
                 const double t = 1 - r / edge;
                 const double churn = fractalNoise(x / 9.0, y / 9.0, seed + 5, 3);
                 if (t < 0.16) return int{smoke.pick(0.25 + churn * 0.7, x, y)};
                 // At t = 0.5 and churn 0.5 this picks 0.675 along the ramp; near the centre the
                 // sum can reach 1.35, hence the cap.
                 return int{fire.pick(std::min(1.0, t * 0.9 + churn * 0.45), x, y)};
               });
}

void drawTrail(Canvas& canvas, double x, double y, double dx, double dy, double length,
               double width, std::uint32_t seed) {
  const Ramp fire(story::fire);
  // Black comes first because drawGlow leaves the picture alone there, which lets each puff fade
  // out at its rim.
  std::vector<std::uint8_t> smokeFading{ega::black};
  smokeFading.insert(smokeFading.end(), story::smoke.begin(), story::smoke.end());
  const Ramp smoke(smokeFading);
  Scatter scatter(seed);
  // The smoke first, far end to near end, then the fire over its start.
  for (int i = 60; i >= 0; --i) {
    const double t = i / 60.0;
    // Up to 0.75 widths to either side, applied along (-dy, dx), which is at right angles to the
    // path.
    const double wobble = (valueNoise(t * 6, 0.5, seed) - 0.5) * width * 1.5;
    const double px = x + dx * t * length - dy * wobble, py = y + dy * t * length + dx * wobble;
    // Puffs grow from 0.6 to 2.2 widths along the trail while their strength falls from 1 to 0.45.
    drawGlow(canvas, px, py, width * (0.6 + t * 1.6), smoke, 1.0 - t * 0.55);
  }
  for (int i = 20; i >= 0; --i) {
    // Fire covers only the first 0.3 of the length: 36 pixels of a trail of 120.
    const double t = i / 20.0 * 0.3;
    const double px = x + dx * t * length, py = y + dy * t * length;
    std::vector<std::uint8_t> flames{ega::black};
    flames.insert(flames.end(), story::fire.begin() + 2, story::fire.end());
    drawGlow(canvas, px + scatter.between(-1, 1), py + scatter.between(-1, 1), width * (0.9 - t),
             Ramp(flames), 1.3 - t * 2.5);
  }
}

}  // namespace kestrum::art
