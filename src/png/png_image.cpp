// libpng behind a small interface; its longjmp error path never crosses C++ frames with state.
#include "png/png_image.h"

#include <png.h>

#include <cstring>

#include "os/whole_file.h"
#include "runtime/colour.h"

namespace kestrum {
namespace {

// PNG files are encoded and decoded in memory; the OS layer reads them whole and writes them as
// NAME.part, renamed when complete, so that a failed write leaves the old file or none.
using Bytes = std::vector<std::uint8_t>;

struct MemoryReader {
  const Bytes* bytes;
  std::size_t at = 0;
};

void appendToBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<Bytes*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + length);
}

void flushNothing(png_structp) {}

void readFromMemory(png_structp png, png_bytep data, png_size_t length) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (reader->bytes->size() - reader->at < length) png_error(png, "the file ends early");
  std::memcpy(data, reader->bytes->data() + reader->at, length);
  reader->at += length;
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
bool writePngRows(Bytes* file, int width, int height, const png_color* colours, int count,
                  png_bytep* rows, std::string* error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, onPngError, onPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, file, appendToBytes, flushNothing);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, count);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

std::string writePng(Bytes* file, const IndexedImage& image) {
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
bool readPngParts(MemoryReader* file, PngHeader* header, png_bytep pixels, std::string* error) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, error, onPngError, onPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  png_bytep rows[4096];
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, file, readFromMemory);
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
  Bytes encoded;
  std::string error = writePng(&encoded, image);
  if (error.empty()) {
    try {
      writeFileThrough(path + ".part", path, encoded);
    } catch (const FileError& refused) {
      error = refused.what();
    }
  }
  if (!error.empty()) throw PngError("cannot write '" + path + "': " + error);
}

void writeScreenPng(const std::string& path, const Screen& screen) {
  writeIndexedPng(path, screenImage(screen));
}

PngFile readPng(const std::string& path) {
  Bytes bytes;
  try {
    bytes = readWholeFile(path);
  } catch (const FileError& refused) {
    throw PngError("cannot read '" + path + "': " + refused.what());
  }
  if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
    throw PngError("'" + path + "' is not a PNG file");
  }
  std::string error;
  auto fail = [&] { return PngError("'" + path + "' is not a readable PNG: " + error); };
  PngHeader header;
  MemoryReader headerReader{&bytes};
  if (!readPngParts(&headerReader, &header, nullptr, &error)) throw fail();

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
    MemoryReader imageReader{&bytes};
    if (!readPngParts(&imageReader, &header, image.pixels.data(), &error)) throw fail();
    for (int i = 0; i < header.paletteSize; ++i) {
      image.palette.push_back(
          {header.palette[i].red, header.palette[i].green, header.palette[i].blue});
    }
  }
  return result;
}

}  // namespace kestrum
