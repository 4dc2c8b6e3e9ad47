// Pictures to and from indexed PNG files, the form that image editors read and write.
#pragma once

#include <string>

#include "os/output_file.h"
#include "png/png_image.h"
#include "runtime/screen.h"

namespace kestrum {

// An indexed image of the pixels in the palette's colours, each pixel `scale` times as wide
// and high.
IndexedImage pictureImage(const PixelMemory& pixels, const Palette& palette, int scale = 1);

// The indices of an 8-bit indexed 320x200 PNG, as they are. Any other PNG is refused with a
// ToolError that says what it is and what is wanted.
PixelMemory picturePixelsFromPng(const PngFile& png, const std::string& name);

// Reads a PNG, turning the reader's failures into ToolError.
PngFile readPngFile(const std::string& path);
void writePngFile(const std::string& path, const IndexedImage& image,
                  const OutputRules& rules = {});

}  // namespace kestrum
