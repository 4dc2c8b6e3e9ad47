// Indexed 8-bit PNG files: the screen dumps, and the pictures of the picture tool.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/screen.h"

namespace kestrum {

struct Rgb8 {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // one palette index a pixel, rows top first
  std::vector<Rgb8> palette;         // at most 256 entries
};

class PngError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The screen as it looks: its pixels with its palette widened to 8 bits.
IndexedImage screenImage(const Screen& screen);

// Written to a temporary file beside `path`, then renamed, so no half-written file is left.
void writeIndexedPng(const std::string& path, const IndexedImage& image);

// The screen as it looks, written as an indexed PNG: the screen dumps' format.
void writeScreenPng(const std::string& path, const Screen& screen);

// Reads any PNG; `indexed` tells whether it was an 8-bit palette image. Throws PngError.
struct PngFile {
  IndexedImage image;  // filled only for 8-bit palette images
  bool indexed = false;
  int bitDepth = 0;
  int width = 0;
  int height = 0;
  std::string colourType;
};
PngFile readPng(const std::string& path);

}  // namespace kestrum
