// Picture files as the tools see them: whole-screen pictures made and taken apart, headers told.
#pragma once

#include <cstddef>
#include <string>

#include "data_files/file_bytes.h"
#include "files/picture_file.h"
#include "runtime/screen.h"

namespace kestrum {

inline constexpr std::size_t wholeScreenFileSize = PictureHeader::size + pixelCount;

// Header FD 00 A0 00 00 00 FA, then the 64000 pixels, top row first.
Bytes encodeWholeScreenPicture(const PixelMemory& pixels);

struct PictureFacts {
  PictureHeader header;
  std::size_t fileSize = 0;
  std::size_t missingBytes = 0;   // how far the file ends before its data does
  std::size_t trailingBytes = 0;  // bytes after the data, which are never read
  bool wholeScreen() const { return header.isWholeScreen() && missingBytes == 0; }
};

// Throws ToolError when there is not even a header.
PictureFacts describePicture(const Bytes& file, const std::string& name);

// What the game shows when it loads the picture onto a cleared screen: the data goes where the
// header says, and only what falls inside the pixel memory is seen. A file that ends before its
// data does is refused, since the game stops with an error there.
PixelMemory pictureOnClearedScreen(const Bytes& file, const std::string& name);

}  // namespace kestrum
