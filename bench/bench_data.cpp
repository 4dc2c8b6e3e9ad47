// Picture and palette files written byte by byte, with nothing taken from elsewhere.
#include "bench_data.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestrum::bench {
namespace {

// Replaces an existing file. A failed open leaves the stream in a failed state that persists
// through write, so the one check afterwards covers both.
void write(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

PixelMemory benchPicture(int number) {
  PixelMemory pixels{};
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      // The cast keeps the low eight bits. In picture 1, x = 0, y = 1 gives 0 + 7 + 1 = 8; in
      // picture 2 the same pixel gives 9. The top left pixel is 1 in every picture.
      pixels[y * screenWidth + x] = static_cast<std::uint8_t>(x * number + y * (number + 6) + 1);
    }
  }
  return pixels;
}

void writeBenchData(const std::filesystem::path& directory) {
  for (int number = 1; number <= 5; ++number) {
    // Segment 0xA000, offset 0, length 64000, little-endian.
    constexpr std::uint8_t header[7] = {0xFD, 0x00, 0xA0, 0x00, 0x00, 0x00, 0xFA};
    const PixelMemory pixels = benchPicture(number);
    std::vector<std::uint8_t> file(sizeof header + pixels.size());
    std::copy(std::begin(header), std::end(header), file.begin());
    std::copy(pixels.begin(), pixels.end(), file.begin() + sizeof header);
    write(directory / ("da" + std::to_string(number) + ".dat"), file);
  }
  std::vector<std::uint8_t> palette(768);
  // The values run 0 to 63 twelve times over, and no header precedes them.
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i % 64);
  write(directory / "da6.dat", palette);
}

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kestrum-bench-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs the writable string, and only afterwards does
  // pattern hold the real name.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make " + pattern);
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  // With an error code, a failed removal is not thrown out of the destructor, which would end the
  // program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace kestrum::bench
