// libpng behind a small interface; its longjmp error path never crosses C++ frames with state.
#include "png/png_image.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "os/c_file.h"
#include "runtime/colour.h"

namespace kestrum {
namespace {

std::string systemError(const std::string& what, const std::string& path) {
  return what + " '" + path + "': " + std::strerror(errno);
}

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
  auto* text = static_cast<std::string*>(png_get_error_ptr(png));
  if (text != nullptr) *text = message;
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// The functions that call setjmp hold no C++ objects of their own: a longjmp back into them
// must not skip a destructor or find a local clobbered.

// Returns false on a libpng error, whose message is then in `error`.
bool writePngRows(std::FILE* file, int width, int height, const png_color* colours, int count,
                  png_bytep* rows, std::string* error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, onPngError, onPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, count);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

std::string writePng(std::FILE* file, const IndexedImage& image) {
  std::vector<png_color> colours;
  colours.reserve(image.palette.size());
  for (const Rgb8& c : image.palette) colours.push_back({c.red, c.green, c.blue});
  std::vector<png_bytep> rows;
  rows.reserve(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    rows.push_back(const_cast<png_bytep>(image.pixels.data()) +
                   static_cast<std::size_t>(y) * image.width);
  }
  std::string error;
  if (!writePngRows(file, image.width, image.height, colours.data(),
                    static_cast<int>(colours.size()), rows.data(), &error)) {
    return error.empty() ? "cannot write PNG" : error;
  }
  return {};
}

std::string colourTypeName(int type) {
  switch (type) {
    case PNG_COLOR_TYPE_GRAY:
      return "greyscale";
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return "greyscale with alpha";
    case PNG_COLOR_TYPE_PALETTE:
      return "indexed";
    case PNG_COLOR_TYPE_RGB:
      return "RGB";
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return "RGBA";
  }
  return "unknown";
}

struct PngHeader {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colourType = 0;
  png_color palette[256] = {};
  int paletteSize = 0;
};

// Reads the header and, when `pixels` is given (width x height bytes), the 8-bit indexed image.
bool readPngParts(std::FILE* file, PngHeader* header, png_bytep pixels, std::string* error) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, error, onPngError, onPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  png_bytep rows[4096];
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  // Large images are refused before any pixel memory is taken.
  png_set_user_limits(png, 4096, 4096);
  png_read_info(png, info);
  header->width = png_get_image_width(png, info);
  header->height = png_get_image_height(png, info);
  header->bitDepth = png_get_bit_depth(png, info);
  header->colourType = png_get_color_type(png, info);
  png_colorp colours = nullptr;
  if (header->colourType == PNG_COLOR_TYPE_PALETTE &&
      png_get_PLTE(png, info, &colours, &header->paletteSize) != 0) {
    std::memcpy(header->palette, colours, sizeof(png_color) * header->paletteSize);
  }
  if (pixels != nullptr) {
    for (png_uint_32 y = 0; y < header->height; ++y) {
      rows[y] = pixels + std::size_t{y} * header->width;
    }
    png_read_image(png, rows);
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

IndexedImage screenImage(const Screen& screen) {
  IndexedImage image{screenWidth, screenHeight, {screen.pixels.begin(), screen.pixels.end()}, {}};
  for (const Rgb6& entry : screen.palette) {
    image.palette.push_back(
        {widenLevel(entry.red), widenLevel(entry.green), widenLevel(entry.blue)});
  }
  return image;
}

void writeIndexedPng(const std::string& path, const IndexedImage& image) {
  const std::string temporary = path + ".part";
  std::string error;
  {
    CFile file(std::fopen(temporary.c_str(), "wb"));
    if (!file) throw PngError(systemError("cannot write", temporary));
    error = writePng(file.get(), image);
    if (error.empty() && std::fflush(file.get()) != 0) error = std::strerror(errno);
  }
  if (error.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = systemError("cannot rename to", path);
  }
  if (!error.empty()) {
    std::remove(temporary.c_str());
    throw PngError("cannot write '" + path + "': " + error);
  }
}

void writeScreenPng(const std::string& path, const Screen& screen) {
  writeIndexedPng(path, screenImage(screen));
}

PngFile readPng(const std::string& path) {
  CFile file(std::fopen(path.c_str(), "rb"));
  if (!file) throw PngError(systemError("cannot read", path));
  unsigned char signature[8] = {};
  if (std::fread(signature, 1, sizeof signature, file.get()) != sizeof signature ||
      png_sig_cmp(signature, 0, sizeof signature) != 0) {
    throw PngError("'" + path + "' is not a PNG file");
  }
  std::string error;
  auto fail = [&] { return PngError("'" + path + "' is not a readable PNG: " + error); };
  PngHeader header;
  std::rewind(file.get());
  if (!readPngParts(file.get(), &header, nullptr, &error)) throw fail();

  PngFile result;
  result.width = static_cast<int>(header.width);
  result.height = static_cast<int>(header.height);
  result.bitDepth = header.bitDepth;
  result.colourType = colourTypeName(header.colourType);
  result.indexed = header.colourType == PNG_COLOR_TYPE_PALETTE && header.bitDepth == 8;
  if (result.indexed) {
    IndexedImage& image = result.image;
    image.width = result.width;
    image.height = result.height;
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    std::rewind(file.get());
    if (!readPngParts(file.get(), &header, image.pixels.data(), &error)) throw fail();
    for (int i = 0; i < header.paletteSize; ++i) {
      image.palette.push_back(
          {header.palette[i].red, header.palette[i].green, header.palette[i].blue});
    }
  }
  return result;
}

}  // namespace kestrum
