// da5.dat: the title picture, with the three sprites standing where the game cuts them out.
#include <cmath>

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

}  // namespace

PixelMemory spriteSheet() {
  Canvas sheet(screenWidth, screenHeight);

  // The planet below, its lit rim towards the upper right.
  const Ramp planetBody(story::planet);
  const Ramp planetRim({hue(Group::mediumPale, wheel::sky), hue(Group::brightSoft, wheel::sky),
                        hue(Group::brightPale, wheel::sky)});
  drawPlanet(sheet, {160, 430, 290, 0.35, -0.94, planetBody, planetRim, 1.5, 21});

  // The name.
  const Mask name = textMask("KESTRUM", 1).smoothDoubled().smoothDoubled().stretched(1, 2);
  const int nameX = (screenWidth - name.width()) / 2;
  const int nameY = 22;
  const LetteringStyle nameStyle{
      Ramp({hue(Group::brightPale, wheel::yellow), hue(Group::bright, wheel::yellow),
            hue(Group::bright, wheel::amber), hue(Group::bright, wheel::orange),
            hue(Group::bright, wheel::flame), hue(Group::bright, wheel::red),
            hue(Group::medium, wheel::red)}),
      hue(Group::dark, wheel::red), hue(Group::dark, wheel::blue), 3, ega::white};
  drawLettering(sheet, name, nameX, nameY, nameStyle);

  // What to press, in the game's own font.
  const Mask keys = textMask("8 UP   2 DOWN");
  drawLettering(sheet, keys, (screenWidth - keys.width()) / 2, 126,
                {Ramp({ega::lightGrey}), -1, -1, 0, -1});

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
