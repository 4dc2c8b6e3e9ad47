// Dumps through the PNG reader; colours through the run-time's one widening rule.
#include "support/screen_dump.h"

#include <stdexcept>

#include "runtime/colour.h"

namespace kestrum::testing {

IndexedImage readDump(const std::filesystem::path& path) {
  const PngFile png = readPng(path.string());
  if (!png.indexed) throw std::runtime_error(path.string() + " is not an indexed PNG");
  return png.image;
}

Rgb8 widened(const Rgb6& colour) {
  return {widenLevel(colour.red), widenLevel(colour.green), widenLevel(colour.blue)};
}

std::vector<Rgb8> widened(const Palette& palette) {
  std::vector<Rgb8> colours;
  for (const Rgb6& colour : palette) colours.push_back(widened(colour));
  return colours;
}

}  // namespace kestrum::testing
