// Names for entries of the standard palette, and the colours the story pictures are drawn in.
#pragma once

#include <cstdint>
#include <vector>

namespace kestrum::art {

// The sixteen colours at the start of the palette; the loaded palette keeps them.
namespace ega {
inline constexpr std::uint8_t black = 0, blue = 1, green = 2, cyan = 3, red = 4, magenta = 5,
                              brown = 6, lightGrey = 7, darkGrey = 8, lightBlue = 9,
                              lightGreen = 10, lightCyan = 11, lightRed = 12, lightMagenta = 13,
                              yellow = 14, white = 15;
}  // namespace ega

// Grey ramp, level 0 (black) to 15 (white).
constexpr std::uint8_t grey(int level) {
  return static_cast<std::uint8_t>(16 + level);
}

// The 24-step colour wheel of the standard palette, in nine groups: bright, medium and dark,
// each strongly, softly and faintly coloured.
enum class Group {
  bright,
  brightSoft,
  brightPale,
  medium,
  mediumSoft,
  mediumPale,
  dark,
  darkSoft,
  darkPale
};
namespace wheel {
inline constexpr int blue = 0, violet = 2, magenta = 4, rose = 6, red = 8, flame = 9, orange = 10,
                     amber = 11, yellow = 12, green = 16, cyan = 20, sky = 22;
}  // namespace wheel
constexpr std::uint8_t hue(Group group, int step) {
  return static_cast<std::uint8_t>(32 + static_cast<int>(group) * 24 + step);
}

// The colours of the three pictures of the craft's end. They are shown first in the standard
// palette and, from the second game over on, in the loaded one, which gives each of them a
// dusk version of itself; every other entry is free for the closing picture.
namespace story {
// Dark to light.
inline const std::vector<std::uint8_t> metal{grey(2),  grey(3),  grey(4),  grey(5),  grey(6),
                                             grey(7),  grey(8),  grey(9),  grey(10), grey(11),
                                             grey(12), grey(13), grey(14), grey(15)};
inline const std::vector<std::uint8_t> smoke{grey(1), grey(2), grey(3), grey(4), grey(5),
                                             grey(6), grey(7), grey(8), grey(9)};
inline const std::vector<std::uint8_t> fire{hue(Group::dark, wheel::red),
                                            hue(Group::medium, wheel::red),
                                            hue(Group::medium, wheel::flame),
                                            hue(Group::bright, wheel::red),
                                            hue(Group::bright, wheel::flame),
                                            hue(Group::bright, wheel::orange),
                                            hue(Group::bright, wheel::amber),
                                            hue(Group::bright, wheel::yellow),
                                            hue(Group::brightSoft, wheel::yellow),
                                            hue(Group::brightPale, wheel::yellow),
                                            ega::white};
inline const std::vector<std::uint8_t> glass{
    hue(Group::dark, wheel::cyan), hue(Group::medium, wheel::cyan), hue(Group::bright, wheel::cyan),
    hue(Group::brightSoft, wheel::cyan), hue(Group::brightPale, wheel::cyan)};
inline const std::vector<std::uint8_t> stripe{
    hue(Group::dark, wheel::red), hue(Group::medium, wheel::red), hue(Group::bright, wheel::red),
    hue(Group::brightSoft, wheel::red)};
// Deep space to the lit rim of the planet below.
inline const std::vector<std::uint8_t> planet{
    hue(Group::dark, wheel::blue),      hue(Group::dark, wheel::sky),
    hue(Group::medium, wheel::blue),    hue(Group::medium, wheel::sky),
    hue(Group::mediumSoft, wheel::sky), hue(Group::bright, wheel::sky),
    hue(Group::brightSoft, wheel::sky), hue(Group::brightPale, wheel::sky)};
inline const std::vector<std::uint8_t> nebula{ega::black, hue(Group::dark, wheel::violet),
                                              hue(Group::darkSoft, wheel::violet)};
}  // namespace story

// Every entry above 15 that the story pictures may use.
std::vector<std::uint8_t> storyEntries();

}  // namespace kestrum::art
