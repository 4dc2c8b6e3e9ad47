// da5.dat: the title picture, with the three sprites standing where the game cuts them out.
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
  const int nameY = 18;
  const LetteringStyle nameStyle{
      Ramp({hue(Group::brightPale, wheel::yellow), hue(Group::bright, wheel::yellow),
            hue(Group::bright, wheel::amber), hue(Group::bright, wheel::orange),
            hue(Group::bright, wheel::flame), hue(Group::bright, wheel::red),
            hue(Group::medium, wheel::red)}),
      hue(Group::dark, wheel::red), hue(Group::dark, wheel::blue), 3, ega::white};
  drawLettering(sheet, name, nameX, nameY, nameStyle);

  // The legend: each sprite with what it is, written below it.
  centredLabel(sheet, "HIT", 13, 30, ega::lightRed);
  centredLabel(sheet, "YOUR CRAFT", 64, 114, ega::lightCyan);
  centredLabel(sheet, "MISSILE", 192, 105, ega::lightRed);
  label(sheet, "DODGE IT!", 208, 92, ega::lightGrey);

  // The controls: the game's own keys first, in the game's font.
  centredLabel(sheet, "8 OR UP   MOVES UP", 160, 128, ega::white);
  centredLabel(sheet, "2 OR DOWN MOVES DOWN", 160, 139, ega::white);
  centredLabel(sheet, "F10 QUITS  F11 FULLSCREEN", 160, 152, ega::lightGrey);
  centredLabel(sheet, "PRESS A KEY TO PLAY", 160, 163, ega::yellow);

  // The sprites, each in its box.
  sheet.draw(playerSprite(), playerBox.left, playerBox.top);
  sheet.draw(missileSprite(), missileBox.left, missileBox.top);
  sheet.draw(missileEndSprite(), missileEndBox.left, missileEndBox.top);

  Scatter scatter(5);
  scatterStars(sheet, scatter, 90, {0, 0, 319, 199},
               {ega::darkGrey, ega::lightGrey, hue(Group::darkPale, wheel::sky), ega::white},
               [](int x, int y) { return !nearSprite(x, y); });
  return sheet.screen();
}

}  // namespace kestrum::art
