// The palette file (blue, green, red per entry, levels 0 to 63) and its exchange formats.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "data_files/file_bytes.h"
#include "png/png_image.h"
#include "runtime/screen.h"

namespace kestrum {

inline constexpr std::size_t paletteFileSize = 768;
inline constexpr int maxLevel = 63;

Bytes encodePaletteFile(const Palette& palette);

struct PaletteFacts {
  std::size_t fileSize = 0;
  Palette palette{};                   // as the game sets it, up to the first bad level
  std::optional<std::size_t> badByte;  // offset of the first level above 63
  bool standardColours = false;        // entries 0 to 15 are the standard ones
};

PaletteFacts describePaletteFile(const Bytes& file);

// As the game reads the file: bytes missing at the end read as 0, bytes past the 768th are
// ignored. A level above 63, which the game refuses, is refused here too (ToolError).
Palette decodePaletteFile(const Bytes& file, const std::string& name);

// 8-bit levels to 6 bits, by dropping the two low bits.
Rgb6 narrowColour(const Rgb8& colour);
Rgb8 widenColour(const Rgb6& colour);

// The palette of an image: entries it does not have are black. More than 256 is refused.
Palette paletteFromColours(const std::vector<Rgb8>& colours, const std::string& name);
std::vector<Rgb8> widenPalette(const Palette& palette);

// Text palettes of image editors: a "GIMP Palette" header line, optional "Name:" and
// "Columns:" lines, "#" comments, then one "R G B [name]" line an entry, 8-bit levels.
std::string paletteToGpl(const Palette& palette, const std::string& name);
// Throws ToolError naming the line at fault.
Palette paletteFromGpl(const std::string& text, const std::string& name);

}  // namespace kestrum
