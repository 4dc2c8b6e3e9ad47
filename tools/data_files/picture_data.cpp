// Encoding, describing and placing picture files.
#include "data_files/picture_data.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "app/quoted.h"
#include "data_files/tool_error.h"

namespace kestrum {

// Builds whole-screen picture files and works out what a picture file holds. describePicture
// compares the file's size with the length its header gives and throws only when the header itself
// is incomplete. pictureOnClearedScreen starts from those facts and refuses a truncated file
// before placing any data.
Bytes encodeWholeScreenPicture(const PixelMemory& pixels) {
  static constexpr std::uint8_t header[PictureHeader::size] = {0xFD, 0x00, 0xA0, 0x00,
                                                               0x00, 0x00, 0xFA};
  Bytes file(wholeScreenFileSize);
  std::copy(std::begin(header), std::end(header), file.begin());
  std::copy(pixels.begin(), pixels.end(), file.begin() + PictureHeader::size);
  return file;
}

PictureFacts describePicture(const Bytes& file, const std::string& name) {
  if (file.size() < PictureHeader::size) {
    throw ToolError(inQuotes(name) + " is " + std::to_string(file.size()) +
                    " bytes long, shorter than the 7-byte header of a picture file");
  }
  std::uint8_t headerBytes[PictureHeader::size];
  std::copy_n(file.begin(), PictureHeader::size, headerBytes);
  PictureFacts facts;
  facts.header = PictureHeader::parse(headerBytes);
  facts.fileSize = file.size();
  // The size the file should have. With a length of 100 it is 107: a file of 90 bytes misses 17,
  // one of 110 has 3 trailing, and at most one of the two counts is above zero.
  const std::size_t end = PictureHeader::size + facts.header.length;
  if (file.size() < end) facts.missingBytes = end - file.size();
  if (file.size() > end) facts.trailingBytes = file.size() - end;
  return facts;
}

PixelMemory pictureOnClearedScreen(const Bytes& file, const std::string& name) {
  const PictureFacts facts = describePicture(file, name);
  // This must come before the data is stored: the full header length is passed on below, which
  // would reach past the end of a short file. Trailing bytes are no reason to refuse.
  if (facts.missingBytes > 0) {
    throw ToolError(inQuotes(name) + " is truncated: its header promises " +
                    std::to_string(facts.header.length) + " data bytes, but the file ends " +
                    std::to_string(facts.missingBytes) + " bytes before them");
  }
  PixelMemory pixels{};
  // Where the game's loader would put the bytes.
  storeInPixelMemory(pixels, facts.header.address(), file.data() + PictureHeader::size,
                     facts.header.length);
  return pixels;
}

}  // namespace kestrum
