// PNG files of any bytes, read as kestrum-pic reads them and made into a picture and a palette:
// a readable PNG gives pixels that match its size, a picture only from an 8-bit indexed
// 320x200 one, and a palette whose levels the game accepts; nothing is left open.
#include <algorithm>
#include <string>

#include "data_files/palette_data.h"
#include "data_files/png_pictures.h"
#include "data_files/tool_error.h"
#include "fuzz_support.h"

using namespace kestrum;
using fuzzing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::writeScratchFile("in.png", data, size);
  const fuzzing::Descriptors descriptors;
  PngFile png;
  try {
    png = readPngFile("in.png");
  } catch (const ToolError& error) {
    check(error.what()[0] != '\0', "a refusal without a message");
    check(descriptors.unchanged(), "a refused PNG stayed open");
    return 0;
  }
  check(descriptors.unchanged(), "the PNG stayed open");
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
