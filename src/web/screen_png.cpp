// Writing PNG's chunks, checksums and stored deflate blocks.
#include "web/screen_png.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "runtime/colour.h"

namespace kestrum {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Entry n is what eight single-bit steps make of the byte n, lowest bit first, worked out at
// compile time. For n = 128, seven shifts bring it down to 1, and the eighth step gives
// 0xEDB88320.
constexpr std::array<std::uint32_t, 256> crcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}();

// PNG's CRC-32, a byte at a time. Starting from all ones makes leading zero bytes count; the final
// inversion gives 0 for no bytes.
std::uint32_t crc32(const std::uint8_t* bytes, std::size_t size) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = crcTable[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The checksum that ends a zlib stream: `a` is 1 plus the sum of the bytes, `b` the sum of the
// successive values of `a`. Bytes 1 and 2 take `a` to 2 then 4 and `b` to 2 then 6, giving
// 0x00060004. Reducing at each byte keeps both sums from overflowing.
std::uint32_t adler32(const Bytes& bytes) {
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (const std::uint8_t byte : bytes) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void putBigEndian(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The length counts the data alone, while the checksum covers type and data but not the length; so
// `typeStart` is taken after the length is written.
void putChunk(Bytes& out, std::string_view type, const Bytes& data) {
  putBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeStart = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  putBigEndian(out, crc32(out.data() + typeStart, out.size() - typeStart));
}

// A zlib stream of stored blocks, each at most 65535 bytes.
Bytes storedZlib(const Bytes& raw) {
  // The zlib header: deflate with a 32 KB window. Read as one big-endian number, the two bytes
  // must divide by 31: 0x7801 is 31 times 991.
  Bytes out{0x78, 0x01};
  std::size_t at = 0;
  // The body runs once even for empty input, since the stream needs a final block. A 320x200
  // screen makes 200 rows of 321 bytes, 64200 in all, and fits in one.
  do {
    const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
    const bool last = at + length == raw.size();
    // Bit 0 marks the last block; the zero bits above it say that it is stored.
    out.push_back(last ? 1 : 0);
    // The length and then its complement, low byte first, unlike the big-endian numbers elsewhere
    // in the file.
    out.push_back(static_cast<std::uint8_t>(length));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(~length));
    out.push_back(static_cast<std::uint8_t>(~length >> 8));
    out.insert(out.end(), raw.begin() + static_cast<long>(at),
               raw.begin() + static_cast<long>(at + length));
    at += length;
  } while (at < raw.size());
  // Taken over the uncompressed bytes, not over the blocks.
  putBigEndian(out, adler32(raw));
  return out;
}

}  // namespace

std::vector<std::uint8_t> screenRows(const PixelMemory& pixels) {
  Bytes rows;
  rows.reserve(pixelCount + screenHeight);
  for (int row = 0; row < screenHeight; ++row) {
    rows.push_back(0);  // no filter
    const auto start = pixels.begin() + std::ptrdiff_t{row} * screenWidth;
    rows.insert(rows.end(), start, start + screenWidth);
  }
  return rows;
}

// `compressedRows` must come from these same pixels: nothing here compares them. The palette chunk
// has to precede the image data.
std::vector<std::uint8_t> screenPng(const PixelMemory& pixels, const Palette& palette,
                                    const std::vector<std::uint8_t>* compressedRows) {
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

  Bytes header;
  putBigEndian(header, screenWidth);
  putBigEndian(header, screenHeight);
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, no interlace
  putChunk(png, "IHDR", header);

  // Three bytes an entry, in palette order, because a pixel's value is its index here.
  Bytes colours;
  for (const Rgb6& entry : palette) {
    colours.insert(colours.end(),
                   {widenLevel(entry.red), widenLevel(entry.green), widenLevel(entry.blue)});
  }
  putChunk(png, "PLTE", colours);

  putChunk(png, "IDAT", compressedRows ? *compressedRows : storedZlib(screenRows(pixels)));
  putChunk(png, "IEND", {});
  return png;
}

}  // namespace kestrum
