// Writing fixture PNGs; the libpng calls live in a function that holds no C++ objects.
#include "e2e/tools/png_fixtures.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace kestrum::test_support {
namespace {

// Reports failure by its return value, since libpng leaves it by longjmp, which must not skip
// destructors. The caller keeps the vectors and the file, and does the throwing.
bool writeRows(std::FILE* file, int width, int height, int colourType, int bitDepth,
               png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // With no error handler given, libpng jumps back to this setjmp on any error, and the branch
  // then frees both structures. A null info is tested first and takes the same way out.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, bitDepth, colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[16];
  for (int i = 0; i < 16; ++i) {
    // Entry i has red 16i and green 255 - 16i: entry 15 is (240, 15, 0).
    colours[i] = {static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i * 16), 0};
  }
  if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, colours, 16);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void writeFixturePng(const std::filesystem::path& path, PngKind kind, int width, int height) {
  // The defaults describe the 8-bit indexed kind; each case below changes only what differs from
  // it.
  int colourType = PNG_COLOR_TYPE_PALETTE, bitDepth = 8, bytesPerRow = width;
  switch (kind) {
    case PngKind::rgb:
      colourType = PNG_COLOR_TYPE_RGB;
      bytesPerRow = 3 * width;
      break;
    case PngKind::greyscale:
      colourType = PNG_COLOR_TYPE_GRAY;
      break;
    case PngKind::indexed4Bit:
      bitDepth = 4;
      // Two pixels share a byte and an odd one takes a whole byte: widths 319 and 320 both need
      // 160.
      bytesPerRow = (width + 1) / 2;
      break;
    case PngKind::indexed8Bit:
      break;
  }
  std::vector<png_byte> pixels(static_cast<std::size_t>(bytesPerRow) * height);
  // Values stay below 16 so that every kind, even 4-bit indices, holds the same pattern.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<png_byte>(i % 15);
  // The row pointers lead into pixels, which must not be resized or destroyed before writeRows
  // returns.
  std::vector<png_bytep> rows;
  for (int y = 0; y < height; ++y) rows.push_back(pixels.data() + y * bytesPerRow);
  std::FILE* file = std::fopen(path.string().c_str(), "wb");
  if (file == nullptr) throw std::runtime_error("cannot write " + path.string());
  // The result is kept so that the file is closed before a failure is thrown.
  const bool written = writeRows(file, width, height, colourType, bitDepth, rows.data());
  std::fclose(file);
  if (!written) throw std::runtime_error("libpng could not write " + path.string());
}

}  // namespace kestrum::test_support
