// Reading a PNG file's chunks straight from its bytes, to check what was written without libpng.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kestrum::test_support {

// Chunk type -> data of its first occurrence; empty when the signature is wrong.
inline std::map<std::string, std::vector<std::uint8_t>> pngChunks(
    const std::vector<std::uint8_t>& file) {
  static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::map<std::string, std::vector<std::uint8_t>> chunks;
  if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin())) return chunks;
  std::size_t at = 8;
  while (at + 12 <= file.size()) {
    const std::uint32_t length =
        (std::uint32_t{file[at]} << 24) | (file[at + 1] << 16) | (file[at + 2] << 8) | file[at + 3];
    if (at + 12 + length > file.size()) break;
    const std::string type(file.begin() + at + 4, file.begin() + at + 8);
    chunks.try_emplace(type, file.begin() + at + 8, file.begin() + at + 8 + length);
    at += 12 + length;
  }
  return chunks;
}

// Width, height, bit depth and colour type from the IHDR chunk.
struct PngHeaderFields {
  std::uint32_t width = 0, height = 0;
  int bitDepth = 0, colourType = -1;
};

inline PngHeaderFields headerFields(const std::vector<std::uint8_t>& ihdr) {
  if (ihdr.size() < 13) return {};
  auto word = [&](int at) {
    return (std::uint32_t{ihdr[at]} << 24) | (ihdr[at + 1] << 16) | (ihdr[at + 2] << 8) |
           ihdr[at + 3];
  };
  return {word(0), word(4), ihdr[8], ihdr[9]};
}

}  // namespace kestrum::test_support
