// A small drawing surface of palette indices: rectangles, lines, discs, polygons, shading.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/screen.h"

namespace kestrum::art {

struct Point {
  double x = 0;
  double y = 0;
};

class Canvas {
 public:
  Canvas(int width, int height, std::uint8_t colour = 0);

  int width() const { return width_; }
  int height() const { return height_; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // 0 outside the canvas.
  std::uint8_t at(int x, int y) const { return inside(x, y) ? pixels_[index(x, y)] : 0; }
  // Drawing outside the canvas is clipped.
  void plot(int x, int y, std::uint8_t colour) {
    if (inside(x, y)) pixels_[index(x, y)] = colour;
  }

  // Both corners belong to the rectangle.
  void fillRect(int left, int top, int right, int bottom, std::uint8_t colour);
  void line(int x0, int y0, int x1, int y1, std::uint8_t colour);
  // Pixels whose centres lie within `radius` of the centre.
  void disc(double cx, double cy, double radius, std::uint8_t colour);
  // Pixels whose centres lie inside the polygon (even-odd rule).
  void polygon(const std::vector<Point>& corners, std::uint8_t colour);

  // Calls paint(x, y) for each pixel of the rectangle (corners included, clipped); a non-negative
  // result becomes the pixel's colour, a negative one leaves it.
  template <typename Paint>
  void paint(int left, int top, int right, int bottom, Paint paint) {
    for (int y = std::max(top, 0); y <= std::min(bottom, height_ - 1); ++y) {
      for (int x = std::max(left, 0); x <= std::min(right, width_ - 1); ++x) {
        const int colour = paint(x, y);
        if (colour >= 0) pixels_[index(x, y)] = static_cast<std::uint8_t>(colour);
      }
    }
  }
  template <typename Paint>
  void paintAll(Paint paint) {
    this->paint(0, 0, width_ - 1, height_ - 1, paint);
  }

  // Copies `source` with its top-left corner at (x, y); pixels of colour `clear` are skipped.
  void draw(const Canvas& source, int x, int y, int clear = -1);
  // Replaces colours through a table: pixel c becomes map[c].
  void recolour(const std::vector<std::uint8_t>& map);

  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // The canvas as the screen's pixel memory; it must be 320x200.
  PixelMemory screen() const;

 private:
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

// Where pixel (x, y) falls in a 4x4 ordered dither, from 0 (inclusive) to 1 (exclusive).
double ditherThreshold(int x, int y);

// Palette entries from dark to light (or any order along a gradient); a position from 0 to 1
// picks between two neighbouring entries with ordered dithering.
class Ramp {
 public:
  Ramp(std::vector<std::uint8_t> entries) : entries_(std::move(entries)) {}
  std::uint8_t pick(double t, int x, int y) const;
  std::uint8_t first() const { return entries_.front(); }
  std::uint8_t last() const { return entries_.back(); }
  std::uint8_t operator[](std::size_t i) const { return entries_[i]; }
  std::size_t size() const { return entries_.size(); }

 private:
  std::vector<std::uint8_t> entries_;
};

// A fixed sequence of pseudo-random numbers, the same on every machine.
class Scatter {
 public:
  explicit Scatter(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
  std::uint32_t next();
  // From `low` to `high`, both included.
  int between(int low, int high) { return low + static_cast<int>(next() % (high - low + 1)); }
  // From 0 (inclusive) to 1 (exclusive).
  double unit() { return (next() >> 8) / 16777216.0; }

 private:
  std::uint32_t state_;
};

double clamp01(double t);
double smoothstep(double edge0, double edge1, double t);

}  // namespace kestrum::art
