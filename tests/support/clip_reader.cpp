// giflib's decoder: the whole file slurped, then each frame drawn over the ones before.
#include "support/clip_reader.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>

namespace kestrum::test_support {
namespace {

// Turns a GIF file into self-contained frames and judges their colour tables. readClip walks the
// saved images in order and paints each onto one running picture, so a frame's picture depends on
// the frames before it. Each frame keeps its own copies of the indices, table and picture, which
// lets colourTableFault work later without giflib.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};

// Packs each entry as 0xRRGGBB: levels 0x12, 0x34, 0x56 become 0x123456.
std::vector<std::uint32_t> coloursOf(const ColorMapObject& map) {
  std::vector<std::uint32_t> colours;
  for (int entry = 0; entry < map.ColorCount; ++entry) {
    const GifColorType& colour = map.Colors[entry];
    colours.push_back(std::uint32_t{colour.Red} << 16 | std::uint32_t{colour.Green} << 8 |
                      colour.Blue);
  }
  return colours;
}

// The extension's name and its data sit in neighbouring blocks, so they are matched as a pair.
// Data 1, 0, 0 is a repeat count of zero, which means endless; a finite count gives false.
bool loopsForEver(const SavedImage& image) {
  for (int block = 0; block + 1 < image.ExtensionBlockCount; ++block) {
    const ExtensionBlock& name = image.ExtensionBlocks[block];
    const ExtensionBlock& data = image.ExtensionBlocks[block + 1];
    if (name.Function == APPLICATION_EXT_FUNC_CODE && name.ByteCount == 11 &&
        std::memcmp(name.Bytes, "NETSCAPE2.0", 11) == 0 && data.ByteCount == 3 &&
        data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

int Clip::totalDelay() const {
  return std::accumulate(frames.begin(), frames.end(), 0,
                         [](int sum, const ClipFrame& frame) { return sum + frame.delay; });
}

std::string colourTableFault(const ClipFrame& frame) {
  std::vector<bool> used(frame.colours.size(), false);
  for (const std::uint8_t index : frame.indices) {
    // Checked before the index is used, as both `used` and the colour table are only this long.
    if (index >= frame.colours.size()) return "index " + std::to_string(index) + " past the table";
    used[index] = true;
  }
  std::vector<std::uint32_t> shown;
  for (std::size_t index = 0; index < used.size(); ++index) {
    // Entries no pixel uses may repeat a colour, and so may the transparent one, which shows none.
    if (!used[index] || static_cast<int>(index) == frame.transparent) continue;
    const std::uint32_t colour = frame.colours[index];
    if (std::find(shown.begin(), shown.end(), colour) != shown.end()) {
      return "colour " + std::to_string(colour) + " twice";
    }
    shown.push_back(colour);
  }
  if (!frame.localColours) return "";  // the file's table, which other frames share
  // Three shown colours and a transparent entry need 4, so a table of 8 gives "8 entries for 4".
  std::size_t needed = shown.size() + (frame.transparent >= 0 ? 1 : 0);
  std::size_t smallest = 2;
  while (smallest < needed) smallest *= 2;
  if (frame.colours.size() != smallest) {
    return std::to_string(frame.colours.size()) + " entries for " + std::to_string(needed);
  }
  return "";
}

Clip readClip(const std::filesystem::path& path) {
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpenFileName(path.string().c_str(), &error));
  if (!gif) throw std::runtime_error(std::string("cannot open the clip: ") + GifErrorString(error));
  if (DGifSlurp(gif.get()) != GIF_OK) {
    throw std::runtime_error(std::string("cannot decode the clip: ") + GifErrorString(gif->Error));
  }
  Clip clip;
  clip.width = gif->SWidth;
  clip.height = gif->SHeight;
  // Places that no frame has drawn yet stay 0, black.
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(clip.width) * clip.height, 0);
  for (int index = 0; index < gif->ImageCount; ++index) {
    const SavedImage& image = gif->SavedImages[index];
    if (loopsForEver(image)) clip.loops = true;
    ClipFrame frame;
    frame.left = image.ImageDesc.Left;
    frame.top = image.ImageDesc.Top;
    frame.width = image.ImageDesc.Width;
    frame.height = image.ImageDesc.Height;
    GraphicsControlBlock control{};
    // This is -1, which no pixel equals, so a frame without transparency is drawn whole.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    if (DGifSavedExtensionToGCB(gif.get(), index, &control) == GIF_OK) {
      frame.delay = control.DelayTime;
    }
    frame.transparent = control.TransparentColor;
    frame.localColours = image.ImageDesc.ColorMap != nullptr;
    const ColorMapObject* map = frame.localColours ? image.ImageDesc.ColorMap : gif->SColorMap;
    if (map == nullptr) throw std::runtime_error("a frame has no colour table");
    frame.colours = coloursOf(*map);
    frame.indices.assign(image.RasterBits,
                         image.RasterBits + std::ptrdiff_t{frame.width} * frame.height);
    // The drawing below relies on this to stay inside `picture`: left 300 and width 30 in a clip
    // 320 wide make 330 and throw.
    if (frame.left + frame.width > clip.width || frame.top + frame.height > clip.height) {
      throw std::runtime_error("a frame goes past the picture's edge");
    }
    for (int row = 0; row < frame.height; ++row) {
      for (int column = 0; column < frame.width; ++column) {
        const std::uint8_t pixel = frame.indices[row * frame.width + column];
        if (pixel == frame.transparent) continue;  // the frame below shows through
        // An index past the table makes at() throw std::out_of_range.
        picture[(frame.top + row) * clip.width + frame.left + column] = frame.colours.at(pixel);
      }
    }
    // Copied, not moved, because the next frame is drawn over it.
    frame.picture = picture;
    clip.frames.push_back(std::move(frame));
  }
  return clip;
}

}  // namespace kestrum::test_support
