// Clips read back with giflib, frame by frame, as a viewer shows them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrum::test_support {

struct ClipFrame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int delay = 0;  // hundredths of a second
  bool localColours = false;
  std::vector<std::uint32_t> colours;  // the frame's colour table, 0xRRGGBB
  std::vector<std::uint8_t> indices;   // its rectangle's pixels, rows top first
  int transparent = -1;                // the index that leaves the frame below, or -1
  std::vector<std::uint32_t> picture;  // the whole picture once it is drawn, 0xRRGGBB
};

struct Clip {
  int width = 0;
  int height = 0;
  bool loops = false;
  std::vector<ClipFrame> frames;
  int totalDelay() const;
};

// What is wrong with a frame's colour table, or "" when it draws each colour from one entry
// and, if the frame has a table of its own, is the smallest that draws it: the colours its
// pixels show and the transparent entry if any pixel leaves the frame below, in the fewest
// entries GIF allows (a power of two, at least 2).
std::string colourTableFault(const ClipFrame& frame);

// Throws std::runtime_error with giflib's reason when the file does not decode.
Clip readClip(const std::filesystem::path& path);

}  // namespace kestrum::test_support
