// Indexed 8-bit PNG files: the screen dumps, and the pictures of the picture tool.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "os/output_file.h"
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

// The PNG file's bytes. Throws PngError.
std::vector<std::uint8_t> encodeIndexedPng(const IndexedImage& image);

// Written as any output file is (os/output_file.h), so no half-written file is left. Throws
// PngError, or ProtectedFileError for a read-only target that `rules` do not let it replace.
void writeIndexedPng(const std::string& path, const IndexedImage& image,
                     const OutputRules& rules = {});

// The screen as it looks, written as an indexed PNG: the screen dumps' format.
void writeScreenPng(const std::string& path, const Screen& screen);

// Reads any PNG of at most 4096x4096 pixels, once from start to end, so that a pipe does as
// well as a file; `indexed` tells whether it was an 8-bit palette image. Throws PngError with
// the reason.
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
