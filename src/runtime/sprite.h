// A captured rectangle of pixels: two 16-bit words (8 x width, height), then the pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrum {

// Keeps header and pixels in one byte buffer, sized at construction and zero-filled, so a new
// sprite reads as 0 by 0. The header accessors need a capacity of at least headerSize.
class Sprite {
 public:
  explicit Sprite(std::size_t capacity) : bytes_(capacity, 0) {}

  std::size_t capacity() const { return bytes_.size(); }
  std::uint8_t* data() { return bytes_.data(); }
  const std::uint8_t* data() const { return bytes_.data(); }

  int width() const { return word(0) / 8; }
  int height() const { return word(2); }
  // The offset counts bytes, low byte first: 0xA0, 0x00 at offset 0 is 160, a width of 20.
  std::uint16_t word(std::size_t offset) const {
    return static_cast<std::uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
  }
  void setWord(std::size_t offset, std::uint16_t value) {
    bytes_[offset] = static_cast<std::uint8_t>(value & 0xFF);
    bytes_[offset + 1] = static_cast<std::uint8_t>(value >> 8);
  }
  static constexpr std::size_t headerSize = 4;

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace kestrum
