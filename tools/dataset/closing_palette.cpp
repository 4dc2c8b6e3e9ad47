// The palette loaded at game over: the sixteen standard colours kept, the story's colours turned
// to dusk, and the remaining entries laid out as the gradients of the closing picture.
#include "dataset/closing_palette.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "dataset/pictures.h"
#include "dataset/standard_colours.h"
#include "runtime/standard_palette.h"

namespace kestrum::art {
namespace {

struct Colour {
  double red, green, blue;  // 0 to 63
};

Colour mix(const Colour& a, const Colour& b, double t) {
  return {a.red + (b.red - a.red) * t, a.green + (b.green - a.green) * t,
          a.blue + (b.blue - a.blue) * t};
}

Rgb6 toEntry(const Colour& c) {
  auto level = [](double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 63L));
  };
  return {level(c.red), level(c.green), level(c.blue)};
}

// A colour `t` (0 to 1) along a line through evenly spaced stops.
Colour along(const std::vector<Colour>& stops, double t) {
  const double position = std::clamp(t, 0.0, 1.0) * static_cast<double>(stops.size() - 1);
  const auto i = std::min(static_cast<std::size_t>(position), stops.size() - 2);
  return mix(stops[i], stops[i + 1], position - static_cast<double>(i));
}

// The dusk's light, from black through indigo, plum and rose to a warm white.
const std::vector<Colour> duskLight{{0, 0, 0},    {7, 3, 16},   {20, 8, 30}, {38, 14, 32},
                                    {54, 28, 28}, {62, 46, 32}, {63, 60, 48}};

// The same brightness in the dusk's light, keeping a little of the colour's own hue.
Rgb6 dusk(const Rgb6& c) {
  const double luminance = (0.30 * c.red + 0.59 * c.green + 0.11 * c.blue) / 63.0;
  const Colour own{double(c.red), double(c.green), double(c.blue)};
  return toEntry(mix(along(duskLight, std::pow(luminance, 0.85)), own, 0.3));
}

struct Layout {
  Palette palette{};
  ClosingRamps ramps;
};

Layout build() {
  Layout layout;
  const Palette& standard = standardPalette();
  std::vector<bool> taken(256, false);
  for (int e = 0; e < 16; ++e) {
    layout.palette[e] = standard[e];
    taken[e] = true;
  }
  for (std::uint8_t e : storyEntries()) {
    layout.palette[e] = dusk(standard[e]);
    taken[e] = true;
  }
  std::size_t next = 16;
  // Lays `count` entries along the stops in the next free places.
  auto ramp = [&](const std::vector<Colour>& stops, int count) {
    std::vector<std::uint8_t> entries;
    for (int i = 0; i < count; ++i) {
      while (next < 256 && taken[next]) ++next;
      if (next == 256) throw std::logic_error("the closing ramps do not fit in the palette");
      layout.palette[next] = toEntry(along(stops, count > 1 ? i / double(count - 1) : 0));
      taken[next] = true;
      entries.push_back(static_cast<std::uint8_t>(next));
    }
    return Ramp(entries);
  };
  ClosingRamps& r = layout.ramps;
  r.sky = ramp({{1, 0, 7},
                {6, 2, 18},
                {16, 5, 28},
                {30, 9, 33},
                {45, 15, 32},
                {56, 24, 27},
                {62, 36, 20},
                {63, 48, 22}},
               64);
  r.sun = ramp({{63, 38, 14}, {63, 50, 22}, {63, 60, 36}, {63, 63, 52}}, 12);
  r.cloud = ramp({{14, 5, 22}, {28, 10, 30}, {46, 18, 32}, {60, 34, 30}, {63, 50, 36}}, 14);
  r.ground = ramp({{1, 0, 3}, {4, 1, 8}, {9, 3, 14}, {18, 6, 22}, {34, 12, 28}}, 12);
  r.gold = ramp({{22, 6, 0}, {42, 18, 2}, {58, 34, 6}, {63, 50, 14}, {63, 62, 36}}, 16);
  r.smoke = ramp({{12, 6, 18}, {22, 13, 28}, {33, 22, 36}, {44, 32, 42}}, 10);
  r.ember = ramp({{24, 2, 0}, {48, 10, 0}, {63, 30, 2}, {63, 52, 16}, {63, 63, 44}}, 10);
  return layout;
}

const Layout& layout() {
  static const Layout built = build();
  return built;
}

}  // namespace

const ClosingRamps& closingRamps() {
  return layout().ramps;
}

Palette closingPalette() {
  return layout().palette;
}

}  // namespace kestrum::art
