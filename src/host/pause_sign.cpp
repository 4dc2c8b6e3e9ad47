// The pause's sign, on a copy of the picture.
#include "host/pause_sign.h"

#include <cstddef>
#include <cstdint>

#include "host/screen_text.h"

namespace kestrum {
namespace {

constexpr int bandTop = 84;
constexpr int bandRows = 32;

// A weighted sum good only for ranking colours: at level 10, pure green scores 30, red 20 and blue
// 10.
int brightness(const Rgb6& colour) {
  return 2 * colour.red + 3 * colour.green + colour.blue;
}

}  // namespace

Screen pausedPicture(const Screen& shown, bool waitsForKey) {
  // These are palette indices, not colours. The strict comparisons below keep the lowest index on
  // a tie.
  std::uint8_t brightest = 0;
  std::uint8_t darkest = 0;
  for (std::size_t entry = 0; entry < shown.palette.size(); ++entry) {
    const auto index = static_cast<std::uint8_t>(entry);
    if (brightness(shown.palette[entry]) > brightness(shown.palette[brightest])) brightest = index;
    if (brightness(shown.palette[entry]) < brightness(shown.palette[darkest])) darkest = index;
  }
  Screen sign = shown;
  // The band fills rows 84 to 115 and must come before the text, which it would otherwise paint
  // over.
  for (int y = bandTop; y < bandTop + bandRows; ++y) {
    for (int x = 0; x < screenWidth; ++x) sign.at(x, y) = darkest;
  }
  writeCentredLine(sign, "PAUSED", bandTop + 6, brightest);
  if (waitsForKey) writeCentredLine(sign, "PRESS A KEY TO GO ON", bandTop + 18, brightest);
  return sign;
}

}  // namespace kestrum
