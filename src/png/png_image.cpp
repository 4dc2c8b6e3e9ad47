// libpng behind a small interface; its longjmp error path never crosses C++ frames with state.
#include "png/png_image.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/quoted.h"
#include "os/c_file.h"
#include "os/output_file.h"
#include "os/whole_file.h"
#include "runtime/colour.h"

namespace kestrum {
namespace {

// The largest image read, in each direction; larger ones are refused before any pixel is.
constexpr png_uint_32 largestSide = 4096;

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
  auto* text = static_cast<std::string*>(png_get_error_ptr(png));
  if (text != nullptr) *text = message;
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// The functions that call setjmp hold no C++ objects of their own: a longjmp back into them
// must not skip a destructor or find a local clobbered.

void appendToBytes(png_structp png, png_bytep data, std::size_t length) {
  auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + length);
}

void flushNothing(png_structp) {}

// Returns false on a libpng error, whose message is then in `error`.
bool writePngRows(std::vector<std::uint8_t>* out, int width, int height, const png_color* colours,
                  int count, png_bytep* rows, std::string* error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, onPngError, onPngWarning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, appendToBytes, flushNothing);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, count);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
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

// Where libpng's reads come from: one open file, read once from start to end, so that a pipe
// reads as well as a file does. A short read names its reason instead of libpng's "Read Error".
struct Source {
  std::FILE* file = nullptr;
  char message[160] = {};
  // Set once the image's rows are being read: `height` rows, interlaced or not.
  png_uint_32 height = 0;
  bool interlaced = false;
  bool rowsIn = false;  // the last row is in, and libpng asked for more
};

// Whether libpng has every row: past the last row, or past the last of the seven passes. It then
// reads on to the end of the compressed stream, which can be gigabytes of zeros.
bool rowsComplete(png_structp png, const Source& source) {
  if (source.height == 0) return false;
  if (source.interlaced) return png_get_current_pass_number(png) >= 7;
  return png_get_current_row_number(png) >= source.height;
}

void readFromSource(png_structp png, png_bytep data, std::size_t length) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  if (rowsComplete(png, *source)) {
    source->rowsIn = true;
    png_error(png, "the rows are in");  // readPngImage's way out, not a failure
  }
  if (std::fread(data, 1, length, source->file) == length) return;
  if (std::ferror(source->file)) {
    std::snprintf(source->message, sizeof source->message, "reading failed: %s",
                  std::strerror(errno));
  } else {
    std::snprintf(source->message, sizeof source->message, "the file is cut short");
  }
  png_error(png, source->message);
}

// The read structures of one PNG, destroyed with the object.
class PngReader {
 public:
  PngReader() {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error_, onPngError, onPngWarning);
    if (png_ != nullptr) info_ = png_create_info_struct(png_);
  }
  ~PngReader() { png_destroy_read_struct(&png_, &info_, nullptr); }
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;

  bool ready() const { return png_ != nullptr && info_ != nullptr; }
  png_structp png() const { return png_; }
  png_infop info() const { return info_; }
  const std::string& error() const { return error_; }

 private:
  std::string error_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

struct PngHeader {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colourType = 0;
  png_color palette[256] = {};
  int paletteSize = 0;
};

// Reads everything up to the image data; the signature has been read already.
bool readPngHeader(png_structp png, png_infop info, Source* source, PngHeader* header) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, source, readFromSource);
  png_set_sig_bytes(png, 8);
  // Any size the format allows gets through the header, so that a refusal can name the size.
  png_set_user_limits(png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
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
  return true;
}

// Reads the 8-bit indexed image into `rows`, one row of `width` bytes each, and nothing after
// the last row: the rest of the stream, and of the file, can be gigabytes of compressed zeros,
// which only cost time. False also when a row would not fit its buffer.
bool readPngImage(png_structp png, png_infop info, Source* source, png_uint_32 width,
                  png_bytep* rows) {
  if (setjmp(png_jmpbuf(png))) return source->rowsIn;
  source->interlaced = png_set_interlace_handling(png) > 1;
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != width) png_error(png, "the rows do not match the width");
  source->height = png_get_image_height(png, info);
  png_read_image(png, rows);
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

std::vector<std::uint8_t> encodeIndexedPng(const IndexedImage& image) {
  std::vector<png_color> colours;
  colours.reserve(image.palette.size());
  for (const Rgb8& c : image.palette) colours.push_back({c.red, c.green, c.blue});
  std::vector<png_bytep> rows;
  rows.reserve(static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    rows.push_back(const_cast<png_bytep>(image.pixels.data()) +
                   static_cast<std::size_t>(y) * image.width);
  }
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!writePngRows(&bytes, image.width, image.height, colours.data(),
                    static_cast<int>(colours.size()), rows.data(), &error)) {
    throw PngError(error.empty() ? "cannot make the PNG" : error);
  }
  return bytes;
}

void writeIndexedPng(const std::string& path, const IndexedImage& image, const OutputRules& rules) {
  const auto bytes = encodeIndexedPng(image);
  try {
    writeOutputFile(path, bytes, rules);
  } catch (const ProtectedFileError&) {
    throw;
  } catch (const FileError& error) {
    throw PngError("cannot write " + inQuotes(path) + ": " + error.what());
  }
}

void writeScreenPng(const std::string& path, const Screen& screen) {
  writeIndexedPng(path, screenImage(screen));
}

PngFile readPng(const std::string& path) {
  CFile file = openForReading(path);
  if (!file) throw PngError("cannot read " + inQuotes(path) + ": " + std::strerror(errno));
  unsigned char signature[8] = {};
  const std::size_t got = std::fread(signature, 1, sizeof signature, file.get());
  if (got == 0 && std::ferror(file.get())) {
    throw PngError("cannot read " + inQuotes(path) + ": " + std::strerror(errno));
  }
  if (got != sizeof signature || png_sig_cmp(signature, 0, sizeof signature) != 0) {
    throw PngError(inQuotes(path) + " is not a PNG file");
  }
  PngReader reader;
  if (!reader.ready()) throw PngError("cannot read " + inQuotes(path) + ": out of memory");
  auto fail = [&] {
    return PngError(inQuotes(path) + " is not a readable PNG: " + reader.error());
  };
  Source source{file.get()};
  PngHeader header;
  if (!readPngHeader(reader.png(), reader.info(), &source, &header)) throw fail();
  if (header.width > largestSide || header.height > largestSide) {
    throw PngError(inQuotes(path) + " is " + std::to_string(header.width) + "x" +
                   std::to_string(header.height) + " pixels, larger than the " +
                   std::to_string(largestSide) + "x" + std::to_string(largestSide) +
                   " that is read");
  }

  PngFile result;
  result.width = static_cast<int>(header.width);
  result.height = static_cast<int>(header.height);
  result.bitDepth = header.bitDepth;
  result.colourType = colourTypeName(header.colourType);
  result.indexed = header.colourType == PNG_COLOR_TYPE_PALETTE && header.bitDepth == 8;
  if (result.indexed) {
    // The buffer is sized from the header this same read goes on from.
    IndexedImage& image = result.image;
    image.width = result.width;
    image.height = result.height;
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height, 0);
    std::vector<png_bytep> rows;
    for (png_uint_32 y = 0; y < header.height; ++y) {
      rows.push_back(image.pixels.data() + static_cast<std::size_t>(y) * header.width);
    }
    if (!readPngImage(reader.png(), reader.info(), &source, header.width, rows.data())) {
      throw fail();
    }
    for (int i = 0; i < header.paletteSize; ++i) {
      image.palette.push_back(
          {header.palette[i].red, header.palette[i].green, header.palette[i].blue});
    }
  }
  return result;
}

}  // namespace kestrum
