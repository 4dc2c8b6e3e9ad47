// da4.dat: the closing picture, the crash site at dusk with "GAME OVER" in the sky. It is only
// ever shown in the colours of da6.dat. The prompt is printed over it at text rows 17 and 18,
// four seconds after the picture appears, so a sign stands there from the start: a black plaque
// framed in gold, pointing right to a question mark, that the question then fills in.
#include <algorithm>
#include <cmath>
#include <vector>

#include "dataset/closing_palette.h"
#include "dataset/pictures.h"
#include "dataset/scenery.h"
#include "dataset/standard_colours.h"
#include "dataset/texture.h"

namespace kestrum::art {
namespace {

// Where the prompt's two lines go: 24 characters on text row 17, 8 on row 18.
constexpr Box promptPanel{0, 124, 207, 147};

// The far hills and the near ridge, as the row their edge is on at each column.
double farHills(int x) {
  return 104 + 14 * fractalNoise(x / 50.0, 0.5, 61, 3);
}
double nearRidge(int x) {
  const double rise = smoothstep(150, 320, x) * 16;  // the ground rises towards the wreck
  return 126 - rise + 8 * fractalNoise(x / 30.0, 3.5, 62, 4);
}

}  // namespace

PixelMemory closingPicture() {
  const ClosingRamps& ramps = closingRamps();
  Canvas picture(screenWidth, screenHeight);

  // The sky, darkest at the top, glowing at the horizon.
  const double horizon = 122;
  picture.paintAll([&](int x, int y) {
    const double t = std::pow(std::clamp(y / horizon, 0.0, 1.0), 1.3);
    return int{ramps.sky.pick(t, x, y)};
  });
  Scatter scatter(91);
  scatterStars(picture, scatter, 60, {0, 0, screenWidth - 1, 55},
               {ega::darkGrey, ega::lightGrey, ega::white}, [](int, int y) { return y < 55; });

  // The setting sun, cut by bands of haze in its lower half.
  const double sunX = 232, sunY = 112, sunR = 26;
  picture.paint(0, 0, screenWidth - 1, screenHeight - 1, [&](int x, int y) {
    const double dx = x + 0.5 - sunX, dy = y + 0.5 - sunY;
    const double r = std::hypot(dx, dy);
    if (r > sunR) return -1;
    if (dy > 0 && std::fmod(dy + 40, 7.0) > 7.0 - (1.0 + dy / 7.0)) return -1;
    return int{ramps.sun.pick(1 - (r / sunR) * 0.5 - dy / sunR * 0.35, x, y)};
  });

  // Thin clouds lit from below.
  picture.paint(0, 60, screenWidth - 1, 112, [&](int x, int y) {
    const double n = fractalNoise(x / 60.0, y / 4.0, 33, 4);
    const double band = std::sin((y - 60) / 52.0 * 3.14159);
    const double v = (n - 0.55) * 3 * band;
    if (v < 0.05) return -1;
    const double warm = 1 - std::hypot(x - sunX, (y - sunY) * 2) / 260;
    return int{ramps.cloud.pick(std::clamp(v * 0.5 + warm * 0.6, 0.0, 1.0), x, y)};
  });

  // The land: far hills, then the near ridge with the light of the sun on its edge.
  picture.paintAll([&](int x, int y) {
    if (y >= nearRidge(x)) {
      const double below = y - nearRidge(x);
      if (below < 1.2) return int{ramps.ground[8]};
      if (below < 3) return int{ramps.ground[4]};
      return int{ramps.ground.pick(0.12 - below / 400.0, x, y)};
    }
    if (y >= farHills(x)) {
      const double below = y - farHills(x);
      return int{below < 1 ? ramps.ground[7] : ramps.ground[3]};
    }
    return -1;
  });

  // The wreck on the ridge, still burning, its smoke rising off to the right.
  const double wreckX = 276, wreckY = nearRidge(276);
  std::vector<std::uint8_t> smoke{0};
  for (std::size_t i = 0; i < ramps.smoke.size(); ++i) smoke.push_back(ramps.smoke[i]);
  for (int i = 40; i >= 0; --i) {
    const double t = i / 40.0;
    const double x = wreckX + t * 20 + t * t * 60 + std::sin(t * 8) * 3, y = wreckY - 6 - t * 62;
    drawGlow(picture, x, y, 6 + t * 20, Ramp(smoke), 0.9 - t * 0.5);
  }
  picture.polygon({{wreckX - 18, wreckY + 2},
                   {wreckX - 10, wreckY - 7},
                   {wreckX + 4, wreckY - 10},
                   {wreckX + 14, wreckY - 4},
                   {wreckX + 20, wreckY + 3}},
                  ramps.ground[1]);
  picture.line(static_cast<int>(wreckX) - 4, static_cast<int>(wreckY) - 9,
               static_cast<int>(wreckX) + 8, static_cast<int>(wreckY) - 22, ramps.ground[2]);
  drawGlow(picture, wreckX - 2, wreckY - 6, 9, ramps.ember, 1.2);

  // A still lake in front, giving back the sky and the sun in broken streaks.
  const int shore = 158;
  picture.paint(0, shore, screenWidth - 1, screenHeight - 1, [&](int x, int y) {
    const double depth = (y - shore) / double(screenHeight - shore);
    const double ripple = valueNoise(x / 14.0, y / 1.3, 71);
    if (ripple < 0.45 + depth * 0.2) return int{ramps.ground.pick(0.05 + depth * 0.05, x, y)};
    const double mirrored = std::clamp(0.8 - depth * 0.8, 0.0, 1.0);
    if (std::abs(x + 0.5 - sunX) < sunR * (1 - depth * 0.4) && ripple > 0.5) {
      return int{ramps.sun.pick(0.8 - depth, x, y)};
    }
    return int{ramps.sky.pick(mirrored * 0.85, x, y)};
  });
  picture.line(0, shore, screenWidth - 1, shore, ramps.ground[0]);

  // The lettering.
  const Mask words = textMask("GAME OVER", 0).smoothDoubled().smoothDoubled().stretched(1, 2);
  const LetteringStyle style{ramps.gold, ramps.ground[0], ramps.sky[4], 3, ramps.gold[15]};
  drawLettering(picture, words, (screenWidth - words.width()) / 2, 16, style);

  // The sign for the prompt. Its inside is black, the colour behind printed text, so the
  // question's cells, white on black, sit in it as if engraved.
  const int tip = promptPanel.right + 12;  // the point of the sign, right of the question mark
  const double middle = (promptPanel.top + promptPanel.bottom) / 2.0;
  auto signEdge = [&](double y) {  // the sign's right edge on row y: a point like an arrow's
    return promptPanel.right + (tip - promptPanel.right) * (1 - std::abs(y - middle) / 12.5);
  };
  picture.paint(0, promptPanel.top - 2, tip + 2, promptPanel.bottom + 2, [&](int x, int y) {
    const double edge = signEdge(y + 0.5);
    const bool onFrameRow = y < promptPanel.top || y > promptPanel.bottom;
    if (x + 0.5 > edge + 2.2) return -1;
    if (onFrameRow || x + 0.5 > edge) return int{ramps.gold[y < middle ? 11 : 6]};
    return 0;
  });
  // A thin inner line, darker gold, a pixel inside the frame.
  picture.line(0, promptPanel.top + 1, promptPanel.right - 6, promptPanel.top + 1, ramps.gold[2]);
  picture.line(0, promptPanel.bottom - 1, promptPanel.right - 6, promptPanel.bottom - 1,
               ramps.gold[2]);
  // The question mark the question leads up to, right of where its 24 characters end.
  const Mask mark = textMask("?").smoothDoubled();
  drawLettering(picture, mark, promptPanel.right - 8, static_cast<int>(middle) - mark.height() / 2,
                {ramps.gold, -1, -1, 0, ramps.gold[15]});
  return picture.screen();
}

}  // namespace kestrum::art
