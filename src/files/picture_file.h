// Picture files: a 7-byte header naming an address and a length, then the bytes to put there.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/here.h"
#include "runtime/screen.h"

namespace kestrum {

struct PictureHeader {
  std::uint8_t marker = 0xFD;
  std::uint16_t segment = screenSegment;
  std::uint16_t offset = 0;
  std::uint16_t length = pixelCount;

  static constexpr std::size_t size = 7;
  // Little-endian, as stored in the file.
  static PictureHeader parse(const std::uint8_t (&bytes)[size]);
  // The real-mode address of the first data byte: segment times 16 plus offset.
  std::uint32_t address() const { return std::uint32_t{segment} * 16 + offset; }
  bool isWholeScreen() const {
    return segment == screenSegment && offset == 0 && length == pixelCount;
  }
};

// Stores the part of the bytes for [address, address + count) that falls inside the pixel
// memory; the rest of the real-mode address space is not there to be written.
void storeInPixelMemory(PixelMemory& pixels, std::uint32_t address, const std::uint8_t* bytes,
                        std::uint32_t count);

// Loads the picture where its header says. Errors: 53, 76, 70, 75 when the file cannot be
// opened; 54 when it ends before its data does (the bytes read are already on the screen).
void loadPicture(Screen& screen, const std::string& fileName, Here where = Here::current());

// The same, but the data goes to the memory segment recorded on the screen, at `offset`; the
// header's segment and offset are not used, its length still is.
void loadPicture(Screen& screen, const std::string& fileName, std::uint16_t offset,
                 Here where = Here::current());

}  // namespace kestrum
