// Everything the game keeps for the whole run, zero at program start.
#pragma once

#include <array>

#include "files/record_file.h"
#include "runtime/sprite.h"

namespace kestrum {

struct GameState {
  // Positions are singles that only ever hold whole numbers, so equality tests on them are exact.
  float playerRow = 0;
  float missileColumn = 0;
  float missileRow = 0;
  float missileSpent = 0;
  // Stars 1 to 20; index 0 and 21 to 90 are never used.
  std::array<float, 91> starColumn{};
  std::array<float, 91> starRow{};

  Sprite playerSprite{8004};
  Sprite missileSprite{8004};
  Sprite missileEndSprite{2004};

  // The palette file is open only while the game-over presentation reads it.
  RecordFiles files;
};

}  // namespace kestrum
