// The desktop icon: the craft over the planet in a round badge, in the standard colours.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

using Rgba = std::vector<std::uint8_t>;  // four bytes a pixel, row by row

Rgba badgeImage(int size) {
  const Canvas art = badge(size);
  const std::vector<Rgb8> colours = widenPalette(standardPalette());
  Rgba rgba;
  for (std::uint8_t index : art.pixels()) {
    const Rgb8& c = colours[index];
    rgba.insert(rgba.end(), {c.red, c.green, c.blue, static_cast<std::uint8_t>(index ? 255 : 0)});
  }
  return rgba;
}

// Each `factor` by `factor` block becomes one pixel: the colours averaged by how opaque they
// are, so the see-through corners do not darken the rim.
Rgba shrunk(const Rgba& source, int size, int factor) {
  const int small = size / factor;
  Rgba out;
  for (int y = 0; y < small; ++y) {
    for (int x = 0; x < small; ++x) {
      int sum[3] = {0, 0, 0}, alpha = 0;
      for (int dy = 0; dy < factor; ++dy) {
        for (int dx = 0; dx < factor; ++dx) {
          const int at = (y * factor + dy) * size + x * factor + dx;
          const std::uint8_t* p = &source[4 * static_cast<std::size_t>(at)];
          for (int c = 0; c < 3; ++c) sum[c] += p[c] * p[3];
          alpha += p[3];
        }
      }
      for (int c = 0; c < 3; ++c) {
        out.push_back(static_cast<std::uint8_t>(alpha ? (sum[c] + alpha / 2) / alpha : 0));
      }
      out.push_back(static_cast<std::uint8_t>((alpha + factor * factor / 2) / (factor * factor)));
    }
  }
  return out;
}

// The badge is drawn at 64 pixels and more; the small sizes are shrunk from a drawing at 64 or
// 96, where the craft still has room for its shape. At 256 the 128 drawing is doubled, so the
// craft keeps its pixel-art look.
Rgba iconImage(int size) {
  if (size < 64) {
    const int drawn = size == 48 ? 96 : 64;
    return shrunk(badgeImage(drawn), drawn, drawn / size);
  }
  if (size > 128) {
    const int half = size / 2;
    const Rgba source = badgeImage(half);
    Rgba out;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const int at = (y / 2) * half + x / 2;
        const std::uint8_t* p = &source[4 * static_cast<std::size_t>(at)];
        out.insert(out.end(), p, p + 4);
      }
    }
    return out;
  }
  return badgeImage(size);
}

// `paletted`: as a palette image where the icon has no more than 256 colours (the small sizes
// have about a hundred), the same pixels in two thirds of the bytes, which a web page pays for
// at each load. The Windows icon's images stay RGBA, the one kind of PNG every Windows reads.
Bytes iconPng(int size, bool paletted) {
  const Rgba art = iconImage(size);
  std::vector<std::uint32_t> colours;
  std::vector<std::uint8_t> indexes;
  for (std::size_t at = 0; paletted && at + 4 <= art.size() && colours.size() <= 256; at += 4) {
    std::uint32_t colour = 0;
    for (int c = 0; c < 4; ++c) colour = (colour << 8) | art[at + static_cast<std::size_t>(c)];
    auto found = std::find(colours.begin(), colours.end(), colour);
    if (found == colours.end()) found = colours.insert(colours.end(), colour);
    indexes.push_back(static_cast<std::uint8_t>(found - colours.begin()));
  }
  paletted = paletted && colours.size() <= 256;
  Rgba colourMap;
  for (const std::uint32_t colour : colours) {
    for (int c = 3; c >= 0; --c) colourMap.push_back(static_cast<std::uint8_t>(colour >> (8 * c)));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = paletted ? PNG_FORMAT_RGBA_COLORMAP : PNG_FORMAT_RGBA;
  image.colormap_entries = paletted ? static_cast<png_uint_32>(colours.size()) : 0;
  const void* pixels = paletted ? static_cast<const void*>(indexes.data()) : art.data();
  const void* map = paletted ? colourMap.data() : nullptr;
  png_alloc_size_t length = 0;
  if (!png_image_write_to_memory(&image, nullptr, &length, 0, pixels, 0, map)) {
    throw ToolError("cannot make the icon: " + std::string(image.message));
  }
  Bytes file(length);
  if (!png_image_write_to_memory(&image, file.data(), &length, 0, pixels, 0, map)) {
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
  writeFileAtomically(path, iconPng(size, true));
}

// An icon file whose images are PNG files, as Windows has read them since Vista: a 6-byte
// header, a 16-byte entry per image (width and height 0 stand for 256), then the images.
void writeWindowsIcon(const std::string& path, const std::vector<int>& sizes) {
  std::vector<Bytes> images;
  images.reserve(sizes.size());
  for (int size : sizes) images.push_back(iconPng(size, false));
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

void writeIconSource(const std::string& path, int size) {
  const Rgba art = iconImage(size);
  std::string text =
      "// Drawn by kestrum-dataset --window-icon: the desktop icon at " + std::to_string(size) +
      " pixels.\n#include \"window/window_icon.h\"\n\nnamespace kestrum {\n\n"
      "const std::array<std::uint8_t, windowIconSize * windowIconSize * 4> windowIconPixels{\n";
  for (std::size_t i = 0; i < art.size(); ++i) {
    text += std::to_string(art[i]) + (i % 16 == 15 ? ",\n" : ",");
  }
  text += "};\n\n}  // namespace kestrum\n";
  writeFileAtomically(path, Bytes(text.begin(), text.end()));
}

}  // namespace kestrum::art
