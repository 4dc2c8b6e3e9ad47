// Rasterising the canvas's shapes, and the dither and number helpers.
#include "dataset/canvas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace kestrum::art {

// Draws shapes into a row-by-row grid of palette indices. Rectangles and discs go through paint,
// while lines, polygons and copied canvases go through plot; both clip, so shapes may run over the
// edges. Ramp and ditherThreshold choose shades by pixel position, and screen hands over the
// finished grid.
Canvas::Canvas(int width, int height, std::uint8_t colour)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, colour) {}

void Canvas::fillRect(int left, int top, int right, int bottom, std::uint8_t colour) {
  paint(left, top, right, bottom, [&](int, int) { return colour; });
}

void Canvas::line(int x0, int y0, int x1, int y1, std::uint8_t colour) {
  const int dx = std::abs(x1 - x0);
  // Kept negative so that one error term can serve both axes and every direction. From (0, 0) to
  // (2, 1) the error starts at 2 - 1 = 1, and the pixels are (0, 0), (1, 1) and (2, 1).
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    plot(x0, y0, colour);
    // Tested after plotting, so both ends are drawn and a line of no length is one pixel.
    if (x0 == x1 && y0 == y1) return;
    // Taken once, before either step changes the error, so that a diagonal move is decided on one
    // value.
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

void Canvas::disc(double cx, double cy, double radius, std::uint8_t colour) {
  const auto left = static_cast<int>(std::floor(cx - radius));
  const auto right = static_cast<int>(std::ceil(cx + radius));
  const auto top = static_cast<int>(std::floor(cy - radius));
  const auto bottom = static_cast<int>(std::ceil(cy + radius));
  paint(left, top, right, bottom, [&](int x, int y) {
    const double ddx = x + 0.5 - cx;
    const double ddy = y + 0.5 - cy;
    return ddx * ddx + ddy * ddy <= radius * radius ? colour : -1;
  });
}

void Canvas::polygon(const std::vector<Point>& corners, std::uint8_t colour) {
  if (corners.size() < 3) return;
  double top = corners[0].y, bottom = corners[0].y;
  for (const Point& p : corners) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  std::vector<double> crossings;
  for (int y = std::max(0, static_cast<int>(std::floor(top)));
       y <= std::min(height_ - 1, static_cast<int>(std::ceil(bottom))); ++y) {
    const double centre = y + 0.5;
    crossings.clear();
    for (std::size_t i = 0; i < corners.size(); ++i) {
      const Point& a = corners[i];
      const Point& b = corners[(i + 1) % corners.size()];
      // Counting an end on the centre line as above it makes a shared corner count consistently,
      // so crossings come in pairs. Level edges never pass, which also keeps the division from
      // being by zero.
      if ((a.y <= centre) != (b.y <= centre)) {
        crossings.push_back(a.x + (centre - a.y) * (b.x - a.x) / (b.y - a.y));
      }
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // Pixel x is inside when its centre x + 0.5 lies between the crossings.
      const int first = static_cast<int>(std::ceil(crossings[i] - 0.5));
      // The right crossing is excluded: crossings at 2.0 and 5.0 fill pixels 2 to 4, so shapes
      // sharing an edge don't overlap.
      const int last = static_cast<int>(std::ceil(crossings[i + 1] - 0.5)) - 1;
      for (int x = first; x <= last; ++x) plot(x, y, colour);
    }
  }
}

void Canvas::draw(const Canvas& source, int x, int y, int clear) {
  for (int sy = 0; sy < source.height(); ++sy) {
    for (int sx = 0; sx < source.width(); ++sx) {
      const std::uint8_t colour = source.at(sx, sy);
      // The default of -1 equals no pixel value, so everything is copied then.
      if (colour != clear) plot(x + sx, y + sy, colour);
    }
  }
}

void Canvas::recolour(const std::vector<std::uint8_t>& map) {
  for (std::uint8_t& pixel : pixels_) {
    // Colours beyond the end of the table stay as they are.
    if (pixel < map.size()) pixel = map[pixel];
  }
}

PixelMemory Canvas::screen() const {
  if (width_ != screenWidth || height_ != screenHeight) {
    throw std::logic_error("a screen picture is 320x200");
  }
  PixelMemory memory{};
  std::copy(pixels_.begin(), pixels_.end(), memory.begin());
  return memory;
}

double ditherThreshold(int x, int y) {
  static constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The half keeps thresholds between 1/32 and 31/32, so a position exactly on an entry is never
  // dithered.
  return (bayer[y & 3][x & 3] + 0.5) / 16.0;
}

std::uint8_t Ramp::pick(double t, int x, int y) const {
  // The ramp needs at least one entry. With five, t = 0.6 gives 2.4: entry 3 goes to the 6 in 16
  // pixels whose threshold is below 0.4, entry 2 to the rest.
  const double position = clamp01(t) * static_cast<double>(entries_.size() - 1);
  const auto lower = static_cast<std::size_t>(position);
  // At t = 1 there is no next entry to mix with.
  if (lower + 1 >= entries_.size()) return entries_.back();
  return position - static_cast<double>(lower) > ditherThreshold(x, y) ? entries_[lower + 1]
                                                                       : entries_[lower];
}

std::uint32_t Scatter::next() {
  // xorshift32: small, fast, and fixed by its three shifts.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // between and unit draw on this same state, so the order of calls decides the numbers.
  return state_;
}

double clamp01(double t) {
  return std::clamp(t, 0.0, 1.0);
}

double smoothstep(double edge0, double edge1, double t) {
  // The edges must differ; giving the larger one first makes the curve fall instead of rise.
  const double u = clamp01((t - edge0) / (edge1 - edge0));
  return u * u * (3 - 2 * u);
}

}  // namespace kestrum::art
