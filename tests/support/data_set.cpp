// Picture files byte by byte, as the game's loader reads them.
#include "support/data_set.h"

#include <algorithm>

namespace kestrum::test_support {

// Builds the data files in memory as a map from name to bytes, and writes them to disk only in
// writeDataFiles. Both ready-made sets go through dataSet, which wraps each picture in
// pictureFile's seven-byte header and takes the palette file's bytes unchanged.
Bytes pictureFile(std::uint16_t segment, std::uint16_t offset, const Bytes& data,
                  std::uint8_t marker) {
  // The field holds 16 bits: 64000 fits, but 65536 bytes of data would be recorded as 0.
  const auto length = static_cast<std::uint16_t>(data.size());
  Bytes bytes(7 + data.size());
  bytes[0] = marker;
  const std::uint16_t words[3] = {segment, offset, length};
  for (int i = 0; i < 3; ++i) {  // little-endian
    // Segment 0xA000 puts 00 in byte 1 and A0 in byte 2; the offset takes bytes 3 and 4, the
    // length 5 and 6.
    bytes[1 + 2 * i] = static_cast<std::uint8_t>(words[i] & 0xFF);
    bytes[2 + 2 * i] = static_cast<std::uint8_t>(words[i] >> 8);
  }
  std::copy(data.begin(), data.end(), bytes.begin() + 7);
  return bytes;
}

Bytes wholeScreenPicture(const PixelMemory& pixels) {
  return pictureFile(0xA000, 0, Bytes(pixels.begin(), pixels.end()));
}

DataFiles dataSet(const std::array<PixelMemory, 5>& pictures, const Bytes& paletteFile) {
  DataFiles files;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    files["da" + std::to_string(i + 1) + ".dat"] = wholeScreenPicture(pictures[i]);
  }
  files["da6.dat"] = paletteFile;
  return files;
}

void writeDataFiles(const std::filesystem::path& directory, const DataFiles& files) {
  std::filesystem::create_directories(directory);
  for (const auto& [name, bytes] : files) writeFile(directory / name, bytes);
}

PixelMemory patternPicture(int number) {
  PixelMemory pixels{};
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      // In picture 5, x = 10 and y = 100 give 10 + 300 + 205 = 515, stored as 3. Numbers 1 to 5
      // differ by at most 4 * 41 = 164, below 256, so the same spot differs in every picture.
      pixels[y * screenWidth + x] = static_cast<std::uint8_t>((x + 3 * y + 41 * number) % 256);
    }
  }
  return pixels;
}

Bytes patternPaletteFile() {
  Bytes bytes(768);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // 7 shares no factor with 64, so each run of 64 bytes holds every level once; i / 64 shifts
    // the next run by one, so byte 0 is 0 and byte 64 is 1.
    bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 64) % 64);
  }
  return bytes;
}

DataFiles patternDataSet() {
  return dataSet({patternPicture(1), patternPicture(2), patternPicture(3), patternPicture(4),
                  patternPicture(5)},
                 patternPaletteFile());
}

DataFiles plainDataSet() {
  std::array<PixelMemory, 5> pictures{};
  for (std::size_t i = 0; i < pictures.size(); ++i) pictures[i].fill(std::uint8_t(i + 1));
  return dataSet(pictures, Bytes(768, 0));
}

}  // namespace kestrum::test_support
