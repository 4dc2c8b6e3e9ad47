// da5.dat: the title picture, with the three sprites standing where the game cuts them out,
// and room for the legend of the controls that the host writes on it.
#include <cmath>
#include <string_view>

#include "dataset/pictures.h"
#include "dataset/scenery.h"
#include "dataset/sprites.h"
#include "dataset/standard_colours.h"

namespace kestrum::art {
namespace {

// Stars and lettering keep this far from the sprites, so each sprite stands in black space.
constexpr int spriteMargin = 3;

bool nearSprite(int x, int y) {
  return playerBox.contains(x, y, spriteMargin) || missileBox.contains(x, y, spriteMargin) ||
         missileEndBox.contains(x, y, spriteMargin);
}

// The rows on which the window and the page write the legend of the controls in force while
// the title waits; they write it only where the picture leaves these rows black.
constexpr int legendTop = 128;
constexpr int legendRows = 44;

bool inLegend(int y) {
  return y >= legendTop && y < legendTop + legendRows;
}

// A line of the legend in the game's font, at (x, y).
void label(Canvas& sheet, std::string_view text, int x, int y, std::uint8_t colour) {
  drawLettering(sheet, textMask(text), x, y, {Ramp({colour}), -1, -1, 0, -1});
}

// Centred on column `centre`.
void centredLabel(Canvas& sheet, std::string_view text, int centre, int y, std::uint8_t colour) {
  label(sheet, text, centre - static_cast<int>(text.size()) * 4, y, colour);
}

}  // namespace

PixelMemory spriteSheet() {
  Canvas sheet(screenWidth, screenHeight);

  // The planet below, its lit rim towards the upper right.
  const Ramp planetBody(story::planet);
  const Ramp planetRim({hue(Group::mediumPale, wheel::sky), hue(Group::brightSoft, wheel::sky),
                        hue(Group::brightPale, wheel::sky)});
  drawPlanet(sheet, {160, 462, 290, 0.35, -0.94, planetBody, planetRim, 1.5, 21});

  // The name, right of the burst in the corner.
  const Mask name = textMask("KESTRUM", 1).smoothDoubled().smoothDoubled().stretched(1, 2);
  const int nameX = (screenWidth - name.width()) / 2;
  const int nameY = 6;
  const LetteringStyle nameStyle{
      Ramp({hue(Group::brightPale, wheel::yellow), hue(Group::bright, wheel::yellow),
            hue(Group::bright, wheel::amber), hue(Group::bright, wheel::orange),
            hue(Group::bright, wheel::flame), hue(Group::bright, wheel::red),
            hue(Group::medium, wheel::red)}),
      hue(Group::dark, wheel::red), hue(Group::dark, wheel::blue), 3, ega::white};
  drawLettering(sheet, name, nameX, nameY, nameStyle);

  // The legend: each sprite with what it is, written beside it. The burst is the missile spent
  // at the left edge, which it reaches only when it misses.
  label(sheet, "SPENT", 1, 30, ega::lightRed);
  label(sheet, "YOUR CRAFT", 96, 96, ega::lightCyan);
  label(sheet, "MISSILE", 208, 92, ega::lightRed);

  // How to live: the missile keeps to the row it was fired on, the craft moves five rows a
  // step, and a hit is on that row or five rows above it. The craft starts on the bottom row,
  // where no step down is left, so up comes first; and the first missile is fired before the
  // first frame, so the first step is due at once.
  centredLabel(sheet, "THE MISSILE FLIES ON YOUR ROW:", 160, 70, ega::white);
  centredLabel(sheet, "TWO STEPS UP OR ONE DOWN DODGES IT", 160, 79, ega::yellow);
  centredLabel(sheet, "THE FIRST MISSILE IS ON ITS WAY ALREADY", 160, 113, ega::white);

  // The sprites, each in its box.
  sheet.draw(playerSprite(), playerBox.left, playerBox.top);
  sheet.draw(missileSprite(), missileBox.left, missileBox.top);
  sheet.draw(missileEndSprite(), missileEndBox.left, missileEndBox.top);

  Scatter scatter(5);
  scatterStars(sheet, scatter, 90, {0, 0, 319, 199},
               {ega::darkGrey, ega::lightGrey, hue(Group::darkPale, wheel::sky), ega::white},
               [](int x, int y) { return !nearSprite(x, y) && !inLegend(y); });
  return sheet.screen();
}

}  // namespace kestrum::art
