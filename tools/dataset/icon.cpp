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
  // Measures are given for a 64-pixel badge and scaled by this: the inner disc has a radius of
  // 29.5 pixels at size 64 and 59 at size 128.
  const double unit = size / 64.0;
  auto inside = [&](int x, int y) { return std::hypot(x + 0.5 - c, y + 0.5 - c) < c - 2.5 * unit; };
  art.paintAll([&](int x, int y) {
    const double r = std::hypot(x + 0.5 - c, y + 0.5 - c);
    if (r > c - 0.5) return -1;
    return int{inside(x, y) ? story::nebula[1] : story::planet[6]};
  });
  // The planet gets a canvas of its own because it is far bigger than the badge. At size 64 its
  // centre is on row 112 and its radius is 66, so only the cap from row 46 down shows, and the
  // copy below trims that to the inner disc, leaving the rim whole.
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
  // Centred across, but raised by a sixteenth of the size, which is 4 pixels at size 64.
  art.draw(craft, size / 2 - craft.width() / 2, size / 2 - craft.height() / 2 - size / 16, 0);
  return art;
}

std::vector<std::uint8_t> iconPixels(int size) {
  const Canvas art = badge(size);
  const std::vector<Rgb8> colours = widenPalette(standardPalette());
  std::vector<std::uint8_t> rgba;
  for (std::uint8_t index : art.pixels()) {
    const Rgb8& c = colours[index];
    // Index 0 becomes fully transparent and every other index fully opaque, so a pixel of index 0
    // within the badge would be a hole in it.
    rgba.insert(rgba.end(), {c.red, c.green, c.blue, static_cast<std::uint8_t>(index ? 255 : 0)});
  }
  return rgba;
}

}  // namespace

// The PNG is made in memory first, so a failure in libpng throws before the file at path is
// touched. The stride of 0 tells libpng that the rows follow each other without gaps, as
// iconPixels lays them out.
void writeIcon(const std::string& path, int size) {
  const std::vector<std::uint8_t> rgba = iconPixels(size);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t length = 0;
  // With no buffer given, this call only works out how many bytes are needed and puts that in
  // length.
  if (!png_image_write_to_memory(&image, nullptr, &length, 0, rgba.data(), 0, nullptr)) {
    throw ToolError("cannot make the icon: " + std::string(image.message));
  }
  Bytes file(length);
  if (!png_image_write_to_memory(&image, file.data(), &length, 0, rgba.data(), 0, nullptr)) {
    throw ToolError("cannot make the icon: " + std::string(image.message));
  }
  // The second call sets length to the bytes it really wrote, so anything spare at the end is cut
  // off.
  file.resize(length);
  writeFileAtomically(path, file);
}

void writeIconHeader(const std::string& path, int size) {
  const std::vector<std::uint8_t> rgba = iconPixels(size);
  std::string text =
      "// Drawn by kestrum-dataset: the window's icon, the desktop icon's pixels as RGBA bytes, "
      "so\n"
      "// that the window needs no image decoder to show it.\n"
      "#pragma once\n\n"
      "inline constexpr int windowIconSize = " +
      std::to_string(size) +
      ";\n"
      "inline constexpr unsigned char windowIconPixels[] = {";
  // Sixteen numbers a line are four pixels; an icon of size 64 has 16384 numbers on 1024 lines.
  for (std::size_t i = 0; i < rgba.size(); ++i) {
    text += (i % 16 == 0 ? "\n    " : " ") + std::to_string(rgba[i]) + ",";
  }
  text += "\n};\n";
  writeFileAtomically(path, Bytes(text.begin(), text.end()));
}

}  // namespace kestrum::art
