// The three sprites as the game cuts them from the sprite sheet.
#pragma once

#include "dataset/canvas.h"
#include "dataset/scenery.h"

namespace kestrum::art {

// The rectangles the game captures; colour 0 runs all round the inside of each.
inline constexpr Box playerBox{38, 90, 90, 109};
inline constexpr Box missileBox{185, 90, 200, 100};
inline constexpr Box missileEndBox{1, 10, 25, 25};

// Each sprite fills its box, drawn only in entries 0 to 15, which every palette of the data set
// keeps, so the sprites look the same before and after the first game over.
Canvas playerSprite();
Canvas missileSprite();
Canvas missileEndSprite();

}  // namespace kestrum::art
