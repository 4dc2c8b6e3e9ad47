// The 320x200 screen: pixel memory, palette, colours, text cursor and display mode.
#pragma once

#include <array>
#include <cstdint>

namespace kestrum {

inline constexpr int screenWidth = 320;
inline constexpr int screenHeight = 200;
inline constexpr int pixelCount = screenWidth * screenHeight;
inline constexpr int textColumns = 40;
inline constexpr int textRows = 25;
inline constexpr std::uint16_t screenSegment = 0xA000;
// Any fixed value will do: nothing the game does reads it back.
inline constexpr std::uint16_t programDataSegment = 0x1D5C;

enum class DisplayMode { text, graphics };

// One palette entry: 6-bit levels, 0 to 63.
struct Rgb6 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb6&, const Rgb6&) = default;
};

using Palette = std::array<Rgb6, 256>;
using PixelMemory = std::array<std::uint8_t, pixelCount>;

// Text rows and columns count from 1.
struct TextCursor {
  int row = 1;
  int column = 1;
  friend bool operator==(const TextCursor&, const TextCursor&) = default;
};

// The VGA sequencer's index and two registers that the game writes. The port writes are kept
// only as register values: this display has no sequencer, and the values written are the ones
// the 320x200 mode already uses, so nothing may change on the screen.
struct Sequencer {
  static constexpr std::uint16_t indexPort = 0x3C4;
  static constexpr std::uint16_t dataPort = 0x3C5;
  std::uint8_t index = 0;
  std::array<std::uint8_t, 5> registers{0x03, 0x01, 0x0F, 0x00, 0x0E};
  friend bool operator==(const Sequencer&, const Sequencer&) = default;
};

struct Screen {
  DisplayMode mode = DisplayMode::text;
  PixelMemory pixels{};
  Palette palette{};
  std::uint8_t foreground = 15;
  std::uint8_t background = 0;
  TextCursor cursor;
  std::uint16_t memorySegment = programDataSegment;
  Sequencer sequencer;

  std::uint8_t& at(int column, int row) { return pixels[row * screenWidth + column]; }
  std::uint8_t at(int column, int row) const { return pixels[row * screenWidth + column]; }
};

}  // namespace kestrum
