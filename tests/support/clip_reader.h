// Clips read back with giflib, frame by frame, as a viewer shows them.
#pragma once

#include <cstdint>
#include <filesystem>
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
  std::vector<std::uint32_t> picture;  // the whole picture once it is drawn, 0xRRGGBB
};

struct Clip {
  int width = 0;
  int height = 0;
  bool loops = false;
  std::vector<ClipFrame> frames;
  int totalDelay() const;
};

// Throws std::runtime_error with giflib's reason when the file does not decode.
Clip readClip(const std::filesystem::path& path);

}  // namespace kestrum::test_support
