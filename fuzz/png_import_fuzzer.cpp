// PNG files of any bytes, read as kestrum-pic reads them and made into a picture and a palette:
// a readable PNG gives pixels that match its size, a picture only from an 8-bit indexed
// 320x200 one, and a palette whose levels the game accepts; nothing is left open. The same
// bytes also come through a pipe, in pieces of changing sizes and followed by a larger image
// and by themselves again (as `cat a.png b.png |` gives them): what a pipe gives must be what
// the file gave, and the bytes after the image are never taken for it.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "data_files/palette_data.h"
#include "data_files/png_pictures.h"
#include "data_files/tool_error.h"
#include "fuzz_support.h"

using namespace kestrum;
using fuzzing::check;

namespace {

// An 8-bit indexed image larger than a picture, as the second image of a stream.
const std::vector<std::uint8_t>& largerPng() {
  static const std::vector<std::uint8_t> bytes = [] {
    IndexedImage image{640, 480, std::vector<std::uint8_t>(std::size_t{640} * 480, 0x5A),
                       std::vector<Rgb8>(256, Rgb8{200, 100, 50})};
    return encodeIndexedPng(image);
  }();
  return bytes;
}

// Reads `data` as a PNG from a pipe that a writer fills in pieces of 1 to 64 KiB, chosen from
// the input, then with the larger image and the input again behind it.
PngFile readThroughPipe(const std::uint8_t* data, std::size_t size, bool& refused) {
  std::vector<std::uint8_t> stream(data, data + size);
  stream.insert(stream.end(), largerPng().begin(), largerPng().end());
  stream.insert(stream.end(), data, data + size);
  int ends[2];
  if (::pipe(ends) != 0) fuzzing::broken("no pipe");
  const std::size_t piece = 1 + (size > 0 ? data[size / 2] : 0) * 257 % 65536;
  auto write = [&stream, piece, out = ends[1]] {
    for (std::size_t at = 0; at < stream.size();) {
      const ssize_t put = ::write(out, stream.data() + at, std::min(piece, stream.size() - at));
      if (put <= 0) break;  // the reader is done
      at += static_cast<std::size_t>(put);
    }
    ::close(out);
  };
  // A stream that fits the pipe is written before the read, which spares a thread; a longer
  // one is written while it is read, so that the reader also meets a pipe that runs dry.
  const int capacity = ::fcntl(ends[1], F_GETPIPE_SZ);
  std::thread writer;
  if (capacity > 0 && stream.size() <= static_cast<std::size_t>(capacity)) {
    write();
  } else {
    writer = std::thread(write);
  }
  PngFile png;
  refused = false;
  try {
    png = readPngFile("/proc/self/fd/" + std::to_string(ends[0]));
  } catch (const ToolError& error) {
    check(error.what()[0] != '\0', "a refusal without a message");
    refused = true;
  }
  ::close(ends[0]);
  if (writer.joinable()) writer.join();
  return png;
}

bool sameImage(const PngFile& a, const PngFile& b) {
  return a.width == b.width && a.height == b.height && a.bitDepth == b.bitDepth &&
         a.colourType == b.colourType && a.indexed == b.indexed &&
         a.image.pixels == b.image.pixels && a.image.palette == b.image.palette;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ::signal(SIGPIPE, SIG_IGN);  // the reader stops before the writer: its write must just fail
  fuzzing::writeScratchFile("in.png", data, size);
  const fuzzing::Descriptors descriptors;
  bool pipeRefused = false;
  const PngFile piped = readThroughPipe(data, size, pipeRefused);
  check(descriptors.unchanged(), "a descriptor of the pipe stayed open");
  PngFile png;
  try {
    png = readPngFile("in.png");
  } catch (const ToolError& error) {
    check(error.what()[0] != '\0', "a refusal without a message");
    check(descriptors.unchanged(), "a refused PNG stayed open");
    return 0;
  }
  check(descriptors.unchanged(), "the PNG stayed open");
  // A PNG that reads from a file reads the same from a pipe, whatever follows it there.
  check(!pipeRefused, "a PNG read from a file was refused from a pipe");
  check(sameImage(piped, png), "a pipe gave another image than the file");
  check(png.width >= 1 && png.height >= 1, "a PNG without pixels");
  if (png.indexed) {
    check(png.image.width == png.width && png.image.height == png.height, "sizes disagree");
    check(png.image.pixels.size() == static_cast<std::size_t>(png.width) * png.height,
          "the pixels do not fill the image");
    check(png.image.palette.size() <= 256, "more than 256 colours");
  }

  try {
    const PixelMemory pixels = picturePixelsFromPng(png, "in.png");
    check(png.indexed && png.width == screenWidth && png.height == screenHeight,
          "a picture from a PNG that is no indexed 320x200 one");
    check(std::equal(pixels.begin(), pixels.end(), png.image.pixels.begin()),
          "the picture is not the PNG's pixels");
  } catch (const ToolError& error) {
    check(error.what()[0] != '\0', "a refusal without a message");
  }

  if (png.indexed) {
    try {
      const Bytes file = encodePaletteFile(paletteFromColours(png.image.palette, "in.png"));
      check(file.size() == paletteFileSize, "a palette file that is not 768 bytes");
      for (const std::uint8_t level : file) check(level <= maxLevel, "a level above 63");
    } catch (const ToolError& error) {
      check(error.what()[0] != '\0', "a refusal without a message");
    }
  }
  return 0;
}
