// Indexed PNG images of pictures, and pictures from indexed PNG images.
#include "data_files/png_pictures.h"

#include <algorithm>

#include "app/protected_output.h"
#include "app/quoted.h"
#include "data_files/palette_data.h"
#include "data_files/tool_error.h"
#include "os/whole_file.h"

namespace kestrum {

// Turns screen pixels into indexed images and back, and wraps PNG reading and writing so that the
// failures caught reach the user as ToolError. Indices pass through unchanged both ways; the
// palette is only attached to the image going out, and the one in a PNG coming in is not looked
// at.
IndexedImage pictureImage(const PixelMemory& pixels, const Palette& palette, int scale) {
  IndexedImage image{screenWidth * scale, screenHeight * scale, {}, widenPalette(palette)};
  image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Integer division makes each source pixel a square block: at scale 3, columns 3 to 5 all
      // read source column 1, and rows work the same way.
      image.pixels[static_cast<std::size_t>(y) * image.width + x] =
          pixels[(y / scale) * screenWidth + x / scale];
    }
  }
  return image;
}

PixelMemory picturePixelsFromPng(const PngFile& png, const std::string& name) {
  const std::string wanted = "a picture must be an 8-bit indexed (palette) PNG of 320x200 pixels";
  if (png.colourType != "indexed") {
    throw ToolError(inQuotes(name) + " is a " + png.colourType + " PNG, not an indexed one: " +
                    wanted + " (convert it to 256 indexed colours first)");
  }
  // The colour type is already known to be indexed here, so what remains to report is the bit
  // depth.
  if (!png.indexed) {
    throw ToolError(inQuotes(name) + " is a " + std::to_string(png.bitDepth) +
                    "-bit indexed PNG: " + wanted + " (save it with 8 bits a pixel)");
  }
  // The copy below has no bound of its own and relies on this check to fit the fixed pixel memory.
  if (png.width != screenWidth || png.height != screenHeight) {
    throw ToolError(inQuotes(name) + " is " + std::to_string(png.width) + "x" +
                    std::to_string(png.height) + " pixels: " + wanted);
  }
  PixelMemory pixels{};
  std::copy(png.image.pixels.begin(), png.image.pixels.end(), pixels.begin());
  return pixels;
}

PngFile readPngFile(const std::string& path) {
  try {
    return readPng(path);
  } catch (const PngError& error) {
    // The reader's message is passed on as it stands, with no path added.
    throw ToolError(error.what());
  }
}

void writePngFile(const std::string& path, const IndexedImage& image, const OutputRules& rules) {
  try {
    writeIndexedPng(path, image, rules);
  } catch (const ProtectedFileError& error) {
    throw ToolError(protectedOutputMessage(path, error));
  } catch (const PngError& error) {
    throw ToolError(error.what());
  }
}

}  // namespace kestrum
