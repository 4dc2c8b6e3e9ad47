// Shapes as masks of covered pixels: big lettering from the game's font, grown and smoothed.
#pragma once

#include <string_view>
#include <vector>

namespace kestrum::art {

class Mask {
 public:
  Mask(int width, int height)
      : width_(width), height_(height), bits_(static_cast<std::size_t>(width) * height, false) {}
  int width() const { return width_; }
  int height() const { return height_; }
  // Nothing is covered outside.
  bool at(int x, int y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_ && bits_[y * width_ + x];
  }
  void set(int x, int y, bool covered = true) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) bits_[y * width_ + x] = covered;
  }

  // Twice the size, with the stair steps of diagonals filled in half-way (the Scale2x rule), so
  // that big letters keep smooth slopes instead of blocks.
  Mask smoothDoubled() const;
  // Each pixel `across` wide and `down` high.
  Mask stretched(int across, int down) const;
  // Covered where any pixel within `radius` (a square) is covered; the size grows by 2 radius.
  Mask grown(int radius) const;

 private:
  int width_;
  int height_;
  std::vector<bool> bits_;
};

// The text in the game's 8x8 font, one 8-pixel cell a character, with `gap` extra pixels
// between characters. The blank bottom row of the cells is left out.
Mask textMask(std::string_view text, int gap = 0);

}  // namespace kestrum::art
