// Stars, planets, glows and lettering.
#include "dataset/scenery.h"

#include <cmath>

#include "dataset/texture.h"

namespace kestrum::art {

// Paints stars, planets, glows and lettering onto the caller's canvas, on top of what is already
// there. Stars keep to pixels that are still 0, and glows compare themselves with the colour they
// find, while planets and letters simply replace it. Planets and glows work out a colour for each
// pixel of a box around them and give -1 where the canvas is to stay as it is.
void scatterStars(Canvas& canvas, Scatter& scatter, int count, const Box& area,
                  const std::vector<std::uint8_t>& colours,
                  const std::function<bool(int, int)>& allowed) {
  // The limit of 50 tries a star ends the loop when the area has little or no room, so fewer stars
  // than asked for may appear.
  for (int placed = 0, tries = 0; placed < count && tries < count * 50; ++tries) {
    const int x = scatter.between(area.left, area.right);
    const int y = scatter.between(area.top, area.bottom);
    // The colours further down the list are rarer.
    const double pick = scatter.unit();
    // This count is the number of colours and hides the parameter; there must be at least one. Of
    // three colours, a pick of 0.5 gives 0.75 and so the first, while 0.9 gives 2.43 and so the
    // third.
    const auto count = static_cast<double>(colours.size());
    const std::uint8_t colour = colours[static_cast<std::size_t>(pick * pick * count)];
    if (canvas.at(x, y) != 0 || (allowed && !allowed(x, y))) continue;
    canvas.plot(x, y, colour);
    ++placed;
  }
}

void drawPlanet(Canvas& canvas, const Planet& planet) {
  const double r = planet.radius;
  const auto left = static_cast<int>(std::floor(planet.cx - r));
  const auto top = static_cast<int>(std::floor(planet.cy - r));
  const auto size = static_cast<int>(2 * r) + 1;
  canvas.paint(left, top, left + size, top + size, [&](int x, int y) {
    const double dx = (x + 0.5 - planet.cx) / r;
    const double dy = (y + 0.5 - planet.cy) / r;
    const double d2 = dx * dx + dy * dy;
    if (d2 > 1) return -1;
    // The height of the sphere above the disc at this point; together with dx and dy it is the
    // surface normal that the light falls on.
    const double dz = std::sqrt(1 - d2);
    // Mostly side light, a little from the front, so the dark side is not flat black.
    double lit = std::max(0.0, dx * planet.lightX + dy * planet.lightY + dz * 0.3) / 1.05;
    const double fromEdge = (1 - std::sqrt(d2)) * r;
    // The rim is measured in pixels and left out on the dark side. A width of 0 draws none.
    if (fromEdge < planet.rimWidth && lit > 0.2) return int{planet.rim.pick(lit, x, y)};
    if (planet.cloudSeed != 0) {
      // Clouds in bands along the planet's latitude, squeezed towards the edge.
      const double latitude = dy / std::max(dz, 0.05);
      const double n = fractalNoise(dx * 9, latitude * 2.2, planet.cloudSeed, 4);
      lit *= 0.8 + 0.4 * smoothstep(0.5, 0.7, n);
    }
    // Squaring deepens the shadows: 0.5 becomes 0.25, while full light stays full.
    return int{planet.body.pick(lit * lit, x, y)};
  });
}

void drawGlow(Canvas& canvas, double cx, double cy, double radius, const Ramp& ramp,
              double strength) {
  const auto left = static_cast<int>(std::floor(cx - radius));
  const auto top = static_cast<int>(std::floor(cy - radius));
  const auto size = static_cast<int>(2 * radius) + 1;
  canvas.paint(left, top, left + size, top + size, [&](int x, int y) {
    const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / radius;
    if (d >= 1) return -1;
    // The light falls off quickly: half-way out, a strength of 1.2 is down to about 0.4.
    const double t = std::pow(1 - d, 1.6) * strength;
    if (t < 0.06) return -1;
    const std::uint8_t colour = ramp.pick(t, x, y);
    if (colour == 0) return -1;  // a ramp that starts at black fades out into the picture
    // Glows add up: a pixel already further along the ramp keeps its colour.
    std::size_t had = ramp.size(), wants = 0;
    for (std::size_t i = 0; i < ramp.size(); ++i) {
      if (ramp[i] == canvas.at(x, y) && had == ramp.size()) had = i;
      if (ramp[i] == colour) wants = i;
    }
    // A pixel whose colour is not on the ramp has had equal to the ramp's size and is always
    // painted over. One that is on it changes only if the new colour lies further along, so
    // overlapping glows never darken each other.
    return had < ramp.size() && had >= wants ? -1 : int{colour};
  });
}

// Draws shadow, outline and letters in that order, each over the last. A negative shadow, outline
// or highlight switches that part off.
void drawLettering(Canvas& canvas, const Mask& letters, int x, int y, const LetteringStyle& style) {
  const int h = letters.height();
  if (style.shadow >= 0) {
    // With an outline the shadow is grown by the same pixel, so that it is cast by the outlined
    // letters; the offset of -1 undoes the shift that grown() brings.
    const Mask shade = letters.grown(style.outline >= 0 ? 1 : 0);
    const int offset = style.outline >= 0 ? -1 : 0;
    for (int my = 0; my < shade.height(); ++my) {
      for (int mx = 0; mx < shade.width(); ++mx) {
        if (shade.at(mx, my)) {
          canvas.plot(x + offset + mx + style.shadowDepth, y + offset + my + style.shadowDepth,
                      static_cast<std::uint8_t>(style.shadow));
        }
      }
    }
  }
  if (style.outline >= 0) {
    const Mask ring = letters.grown(1);
    for (int my = 0; my < ring.height(); ++my) {
      for (int mx = 0; mx < ring.width(); ++mx) {
        if (ring.at(mx, my))
          canvas.plot(x - 1 + mx, y - 1 + my, static_cast<std::uint8_t>(style.outline));
      }
    }
  }
  for (int my = 0; my < h; ++my) {
    for (int mx = 0; mx < letters.width(); ++mx) {
      if (!letters.at(mx, my)) continue;
      // The fill runs from the ramp's start on the top row to its end on the bottom row; a mask
      // one row high takes the start, which avoids dividing by zero.
      std::uint8_t colour = style.fill.pick(h > 1 ? my / double(h - 1) : 0, x + mx, y + my);
      // Every covered pixel with nothing above it counts, so the highlight also falls on ledges
      // inside a letter, not just along its top row.
      if (style.highlight >= 0 && !letters.at(mx, my - 1)) {
        colour = static_cast<std::uint8_t>(style.highlight);
      }
      canvas.plot(x + mx, y + my, colour);
    }
  }
}

}  // namespace kestrum::art
