// Loading a picture file straight into the screen's pixel memory.
#include "files/picture_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "os/data_file.h"
#include "os/file_errors.h"
#include "runtime/run_time_error.h"

namespace kestrum {
namespace {

constexpr std::uint32_t pixelMemoryStart = std::uint32_t{screenSegment} * 16;
constexpr std::uint32_t pixelMemoryEnd = pixelMemoryStart + pixelCount;

}  // namespace

void storeInPixelMemory(PixelMemory& pixels, std::uint32_t address, const std::uint8_t* bytes,
                        std::uint32_t count) {
  const std::uint32_t first = std::max(address, pixelMemoryStart);
  const std::uint32_t last = std::min(address + count, pixelMemoryEnd);
  if (first >= last) return;
  std::memcpy(&pixels[first - pixelMemoryStart], bytes + (first - address), last - first);
}

PictureHeader PictureHeader::parse(const std::uint8_t (&bytes)[size]) {
  auto word = [&](int at) { return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8)); };
  return {bytes[0], word(1), word(3), word(5)};
}

namespace {

// Reads the file and stores its data from the real-mode address `start`, or, when there is no
// start, from the address the header names.
void load(Screen& screen, const std::string& fileName, std::optional<std::uint32_t> start,
          const Here& where) {
  DataFile file = DataFile::openForReading(fileName);
  if (!file.isOpen())
    raise(openErrorCode(file.failure(), fileName, ErrorCode::fileNotFound), where, fileName);
  if (!file.isRegularFile()) raise(ErrorCode::pathFileAccessError, where, fileName);

  std::uint8_t headerBytes[PictureHeader::size];
  if (file.read(headerBytes, sizeof headerBytes) != PictureHeader::size) {
    raise(ErrorCode::badFileMode, where, fileName);  // the descriptor closes as the error unwinds
  }
  const PictureHeader header = PictureHeader::parse(headerBytes);

  // The old loader wrote wherever the header pointed, anywhere in memory. Here a byte is stored
  // only when its real-mode address falls inside the pixel memory; the others are read and
  // dropped, so that no file can write outside the screen.
  std::uint32_t address = start.value_or(header.address());
  if (address >= pixelMemoryStart && address <= pixelMemoryEnd &&
      header.length <= pixelMemoryEnd - address) {
    // All of it on the screen, the usual case: one read straight into the pixels. A short
    // file leaves there what it held, as the reads in pieces below do.
    const long got = file.read(screen.pixels.data() + (address - pixelMemoryStart), header.length);
    if (got != static_cast<long>(header.length)) raise(ErrorCode::badFileMode, where, fileName);
    return;
  }
  std::array<std::uint8_t, 4096> chunk;
  std::uint32_t left = header.length;
  while (left > 0) {
    const auto want = std::min<std::uint32_t>(left, chunk.size());
    const long got = file.read(chunk.data(), want);
    const std::uint32_t stored = got > 0 ? static_cast<std::uint32_t>(got) : 0;
    storeInPixelMemory(screen.pixels, address, chunk.data(), stored);
    address += stored;
    if (stored < want) raise(ErrorCode::badFileMode, where, fileName);
    left -= stored;
  }
}

}  // namespace

void loadPicture(Screen& screen, const std::string& fileName, Here where) {
  load(screen, fileName, std::nullopt, where);
}

void loadPicture(Screen& screen, const std::string& fileName, std::uint16_t offset, Here where) {
  load(screen, fileName, std::uint32_t{screen.memorySegment} * 16 + offset, where);
}

}  // namespace kestrum
