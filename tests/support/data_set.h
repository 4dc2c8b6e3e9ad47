// The game's data files written from scratch: picture files, palette files, whole data sets.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "runtime/screen.h"
#include "support/file_bytes.h"

namespace kestrum::test_support {

// The data files by name; a missing entry is a missing file.
using DataFiles = std::map<std::string, Bytes>;

// A picture file with the given header fields and data.
Bytes pictureFile(std::uint16_t segment, std::uint16_t offset, const Bytes& data,
                  std::uint8_t marker = 0xFD);
// A whole-screen picture file: header FD 00 A0 00 00 00 FA, then the 64000 pixels.
Bytes wholeScreenPicture(const PixelMemory& pixels);

// da1.dat to da5.dat (the sprite sheet) as whole-screen pictures, and da6.dat as given.
DataFiles dataSet(const std::array<PixelMemory, 5>& pictures, const Bytes& paletteFile);
// Writes every file of the set into `directory`, which is made if it is not there.
void writeDataFiles(const std::filesystem::path& directory, const DataFiles& files);

// A data set of patterns for runs that only need five different pictures and a palette file:
// no two pictures alike, no pixel the same as the one before it in the pictures' order, and
// every level from 0 to 63 in the palette file.
PixelMemory patternPicture(int number);  // 1 to 5
Bytes patternPaletteFile();
DataFiles patternDataSet();

// The plainest set the game runs on: picture N filled with colour N, palette levels all 0.
DataFiles plainDataSet();

}  // namespace kestrum::test_support
