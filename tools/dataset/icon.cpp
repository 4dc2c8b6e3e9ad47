// The desktop icon: the craft over the planet in a round badge, in the standard colours.
#include <png.h>

#include <cmath>

#include "data_files/file_bytes.h"
#include "data_files/palette_data.h"
#include "data_files/tool_error.h"
#include "dataset/pictures.h"
#include "dataset/scenery.h"
#include "dataset/standard_colours.h"
#include "dataset/story_craft.h"
#include "dataset/texture.h"
#include "runtime/standard_palette.h"

namespace kestrum::art {
namespace {

// Palette indices, with 0 outside the badge, which stays see-through.
Canvas badge(int size) {
  Canvas art(size, size);
  const double c = size / 2.0;
  const double unit = size / 64.0;
  auto inside = [&](int x, int y) { return std::hypot(x + 0.5 - c, y + 0.5 - c) < c - 2.5 * unit; };
  art.paintAll([&](int x, int y) {
    const double r = std::hypot(x + 0.5 - c, y + 0.5 - c);
    if (r > c - 0.5) return -1;
    return int{inside(x, y) ? story::nebula[1] : story::planet[6]};
  });
  Canvas planet(size, size);
  drawPlanet(planet, {c + 14 * unit, 112 * unit, 66 * unit, 0.3, -0.95, Ramp(story::planet),
                      Ramp({story::planet[6], story::planet[7]}), 1.5 * unit, 5});
  art.paintAll([&](int x, int y) {
    return inside(x, y) && planet.at(x, y) != 0 ? int{planet.at(x, y)} : -1;
  });
  Scatter scatter(13);
  scatterStars(art, scatter, 14, {size / 10, size / 10, size - size / 10, size * 5 / 8},
               {ega::lightGrey, ega::white},
               [&](int x, int y) { return art.at(x, y) == story::nebula[1]; });
  // At 64 pixels the craft is its sprite, straight; bigger, it is enlarged and climbs.
  const Canvas craft = size >= 128 ? rotated(storyCraft(1), -0.3) : storyCraft(0);
  art.draw(craft, size / 2 - craft.width() / 2, size / 2 - craft.height() / 2 - size / 16, 0);
  return art;
}

}  // namespace

namespace {

Bytes iconPng(int size) {
  const Canvas art = badge(size);
  const std::vector<Rgb8> colours = widenPalette(standardPalette());
  std::vector<std::uint8_t> rgba;
  for (std::uint8_t index : art.pixels()) {
    const Rgb8& c = colours[index];
    rgba.insert(rgba.end(), {c.red, c.green, c.blue, static_cast<std::uint8_t>(index ? 255 : 0)});
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t length = 0;
  if (!png_image_write_to_memory(&image, nullptr, &length, 0, rgba.data(), 0, nullptr)) {
    throw ToolError("cannot make the icon: " + std::string(image.message));
  }
  Bytes file(length);
  if (!png_image_write_to_memory(&image, file.data(), &length, 0, rgba.data(), 0, nullptr)) {
    throw ToolError("cannot make the icon: " + std::string(image.message));
  }
  file.resize(length);
  return file;
}

void putLittleEndian(Bytes& bytes, std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

void writeIcon(const std::string& path, int size) {
  writeFileAtomically(path, iconPng(size));
}

// An icon file whose images are PNG files, as Windows has read them since Vista: a 6-byte
// header, a 16-byte entry per image (width and height 0 stand for 256), then the images.
void writeWindowsIcon(const std::string& path, const std::vector<int>& sizes) {
  std::vector<Bytes> images;
  images.reserve(sizes.size());
  for (int size : sizes) images.push_back(iconPng(size));
  Bytes file;
  putLittleEndian(file, 0, 2);  // reserved
  putLittleEndian(file, 1, 2);  // an icon, not a cursor
  putLittleEndian(file, static_cast<std::uint32_t>(images.size()), 2);
  auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const auto side = static_cast<std::uint32_t>(sizes[i] >= 256 ? 0 : sizes[i]);
    putLittleEndian(file, side, 1);
    putLittleEndian(file, side, 1);
    putLittleEndian(file, 0, 1);   // no palette
    putLittleEndian(file, 0, 1);   // reserved
    putLittleEndian(file, 1, 2);   // colour planes
    putLittleEndian(file, 32, 2);  // bits per pixel
    putLittleEndian(file, static_cast<std::uint32_t>(images[i].size()), 4);
    putLittleEndian(file, offset, 4);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const Bytes& image : images) file.insert(file.end(), image.begin(), image.end());
  writeFileAtomically(path, file);
}

}  // namespace kestrum::art
