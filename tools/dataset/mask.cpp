// Masks from the font, and the scaling and growing of masks.
#include "dataset/mask.h"

#include "runtime/font.h"

namespace kestrum::art {

// Builds letter shapes from the font and enlarges them. textMask makes the first mask, and the
// other methods each return a new one and leave their own as it was, so calls can be chained. They
// rely on at() giving false outside the mask, which spares the edges any special case.
Mask Mask::smoothDoubled() const {
  Mask out(width_ * 2, height_ * 2);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const bool p = at(x, y);
      const bool up = at(x, y - 1), down = at(x, y + 1);
      const bool left = at(x - 1, y), right = at(x + 1, y);
      bool e0 = p, e1 = p, e2 = p, e3 = p;
      // With up and left covered, down and right empty, only the top left and bottom right
      // quarters can differ from p: an empty pixel gains the first, a covered one loses the last.
      if (up != down && left != right) {
        e0 = (left == up) ? left : p;
        e1 = (up == right) ? right : p;
        e2 = (left == down) ? left : p;
        e3 = (down == right) ? right : p;
      }
      out.set(2 * x, 2 * y, e0);
      out.set(2 * x + 1, 2 * y, e1);
      out.set(2 * x, 2 * y + 1, e2);
      out.set(2 * x + 1, 2 * y + 1, e3);
    }
  }
  return out;
}

Mask Mask::stretched(int across, int down) const {
  Mask out(width_ * across, height_ * down);
  for (int y = 0; y < out.height(); ++y) {
    for (int x = 0; x < out.width(); ++x) out.set(x, y, at(x / across, y / down));
  }
  return out;
}

Mask Mask::grown(int radius) const {
  // The result is shifted: the pixel at (x, y) now lies at (x + radius, y + radius), so callers
  // must draw it that much further up and left.
  Mask out(width_ + 2 * radius, height_ + 2 * radius);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (!at(x, y)) continue;
      for (int dy = 0; dy <= 2 * radius; ++dy) {
        for (int dx = 0; dx <= 2 * radius; ++dx) out.set(x + dx, y + dy);
      }
    }
  }
  return out;
}

Mask textMask(std::string_view text, int gap) {
  const int cell = 8 + gap;
  // No gap follows the last character: nine characters with a gap of 2 are 88 pixels wide.
  Mask mask(static_cast<int>(text.size()) * cell - gap, 7);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Glyph& glyph = glyphFor(static_cast<std::uint8_t>(text[i]));
    for (int y = 0; y < 7; ++y) {
      for (int x = 0; x < 8; ++x) {
        // The highest bit of a glyph's row is its leftmost pixel.
        if ((glyph[y] >> (7 - x)) & 1) mask.set(static_cast<int>(i) * cell + x, y);
      }
    }
  }
  return mask;
}

}  // namespace kestrum::art
