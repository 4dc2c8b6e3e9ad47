// Palette files, blue first in each entry.
#include "support/palette_file.h"

namespace kestrum::test_support {

Palette paletteOfFile(const Bytes& file) {
  // Any length is accepted: an index past the end gives level 0, so a 4-byte file sets entry 0 and
  // the blue of entry 1.
  auto at = [&](std::size_t i) { return i < file.size() ? file[i] : std::uint8_t{0}; };
  Palette palette{};
  for (std::size_t e = 0; e < palette.size(); ++e) {
    // Entry 1 takes its blue from byte 3.
    palette[e] = {at(3 * e + 2), at(3 * e + 1), at(3 * e)};
  }
  return palette;
}

Bytes paletteFile(const Palette& palette) {
  Bytes bytes;
  for (const Rgb6& entry : palette) bytes.insert(bytes.end(), {entry.blue, entry.green, entry.red});
  return bytes;
}

}  // namespace kestrum::test_support
