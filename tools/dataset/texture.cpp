// Value noise, Scale2x enlarging and nearest-pixel rotation.
#include "dataset/texture.h"

#include <algorithm>
#include <cmath>

namespace kestrum::art {
namespace {

// Makes repeatable noise and transforms canvases, keeping no state between calls. The noise starts
// from a hash of whole-number grid points, which valueNoise blends across a cell and fractalNoise
// sums at finer and finer scales. The canvas functions read a source and return a new canvas, so
// the source stays as it was.
double lattice(int x, int y, std::uint32_t seed) {
  std::uint32_t h = seed * 0x9E3779B9u ^ static_cast<std::uint32_t>(x) * 0x85EBCA6Bu ^
                    static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  // The low 24 bits divided by 2^24 - 1 give a range that includes both 0 and 1.
  return (h & 0xFFFFFF) / 16777215.0;
}

// The slope is 0 at both ends, so neighbouring cells meet without a crease; 0.25 becomes 0.15625.
double fade(double t) {
  return t * t * (3 - 2 * t);
}

}  // namespace

double valueNoise(double x, double y, std::uint32_t seed) {
  // Rounding down, not towards 0, keeps negative positions right: -0.25 lies in cell -1 with
  // fraction 0.75.
  const double fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const double tx = fade(x - fx), ty = fade(y - fy);
  const double top = lattice(ix, iy, seed) * (1 - tx) + lattice(ix + 1, iy, seed) * tx;
  const double bottom = lattice(ix, iy + 1, seed) * (1 - tx) + lattice(ix + 1, iy + 1, seed) * tx;
  return top * (1 - ty) + bottom * ty;
}

double fractalNoise(double x, double y, std::uint32_t seed, int octaves) {
  double sum = 0, weight = 1, total = 0, scale = 1;
  for (int i = 0; i < octaves; ++i) {
    sum += valueNoise(x * scale, y * scale, seed + static_cast<std::uint32_t>(i) * 101) * weight;
    total += weight;
    weight *= 0.5;
    scale *= 2;
  }
  // Four octaves weigh 1 + 0.5 + 0.25 + 0.125 = 1.875, and dividing by that brings the sum back to
  // 0 to 1. At least one octave is needed, or this divides 0 by 0.
  return sum / total;
}

Canvas smoothDoubled(const Canvas& source) {
  Canvas out(source.width() * 2, source.height() * 2);
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width(); ++x) {
      // Edge pixels repeat outwards, so the border does not look like a colour of its own.
      auto at = [&](int ax, int ay) {
        return source.at(std::clamp(ax, 0, source.width() - 1),
                         std::clamp(ay, 0, source.height() - 1));
      };
      const std::uint8_t p = at(x, y);
      const std::uint8_t up = at(x, y - 1), down = at(x, y + 1);
      const std::uint8_t left = at(x - 1, y), right = at(x + 1, y);
      std::uint8_t e0 = p, e1 = p, e2 = p, e3 = p;
      // A corner is filled only where two touching neighbours agree: with up and left 5 and the
      // rest 0, e0 alone becomes 5. Equal opposite neighbours leave a plain block.
      if (up != down && left != right) {
        e0 = left == up ? left : p;
        e1 = up == right ? right : p;
        e2 = left == down ? left : p;
        e3 = down == right ? right : p;
      }
      out.plot(2 * x, 2 * y, e0);
      out.plot(2 * x + 1, 2 * y, e1);
      out.plot(2 * x, 2 * y + 1, e2);
      out.plot(2 * x + 1, 2 * y + 1, e3);
    }
  }
  return out;
}

Canvas smoothEnlarged(const Canvas& source, int doublings) {
  Canvas out = source;
  for (int i = 0; i < doublings; ++i) out = smoothDoubled(out);
  return out;
}

Canvas rotated(const Canvas& source, double angle) {
  const double diagonal = std::hypot(source.width(), source.height());
  const int size = static_cast<int>(std::ceil(diagonal)) + 2;
  Canvas out(size, size);
  const double c = std::cos(angle), s = std::sin(angle);
  const double sourceCx = source.width() / 2.0, sourceCy = source.height() / 2.0;
  const double cx = size / 2.0, cy = size / 2.0;
  out.paintAll([&](int x, int y) {
    const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
    // Each target pixel looks up its source pixel, as the other way round would leave holes. With
    // rows counted downwards, a positive angle turns the picture clockwise.
    const auto sx = static_cast<int>(std::floor(sourceCx + dx * c + dy * s));
    const auto sy = static_cast<int>(std::floor(sourceCy - dx * s + dy * c));
    return source.inside(sx, sy) ? int{source.at(sx, sy)} : -1;
  });
  return out;
}

}  // namespace kestrum::art
