// One game: frames from the start values until the missile hits the player.
#include "game/game.h"

namespace kestrum {
namespace {

constexpr float playerColumn = 70;
constexpr float startRow = 100;
constexpr float firstMissileColumn = 180;
constexpr float respawnColumn = 185;
constexpr float endColumn = 50;
constexpr float upperRowLimit = 100;
constexpr float lowerRowLimit = 50;
constexpr float limitStep = 5;
constexpr float keyStep = 5;
constexpr float missileStep = 1;
constexpr float firstHitColumn = 69;
constexpr float lastHitColumn = 121;
constexpr float hitRowOffset = 5;
constexpr std::int16_t replace = 3;

}  // namespace

void Game::playGame() {
  s.playerRow = startRow;
  s.missileColumn = firstMissileColumn;
  s.missileRow = startRow;
  rt.clearScreen();
  while (playFrameAndPoll()) {
  }
}

bool Game::playFrameAndPoll() {
  playFrame();
  if (missileHitsPlayer()) return false;  // no key is polled in the frame of the hit
  // The old machine began the next frame at once, so the game ran as fast as the machine did.
  // Here each poll is one frame for the host, which may wait at it so that the pace is steady.
  const KeyText key = rt.pollKey();
  if (textEquals(key, "8")) s.playerRow = s.playerRow - keyStep;
  if (textEquals(key, "2")) s.playerRow = s.playerRow + keyStep;
  return true;
}

void Game::playFrame() {
  updateStarField();

  if (s.playerRow >= upperRowLimit) s.playerRow = s.playerRow - limitStep;
  if (s.playerRow <= lowerRowLimit) s.playerRow = s.playerRow + limitStep;

  rt.drawSprite(s.playerSprite, playerColumn, s.playerRow, replace);

  if (s.missileColumn <= endColumn) s.missileSpent = 1;
  if (s.missileSpent == 1) {
    rt.drawSprite(s.missileEndSprite, s.missileColumn, s.missileRow, replace);
    s.missileColumn = respawnColumn;
    s.missileRow = s.playerRow;
    s.missileSpent = 0;
  }
  if (s.missileSpent == 0) rt.drawSprite(s.missileSprite, s.missileColumn, s.missileRow, replace);
  s.missileColumn = s.missileColumn - missileStep;
}

// On the column after the move, so the missile was drawn one column further right. The rows
// are whole numbers in singles: the equality tests are exact.
bool Game::missileHitsPlayer() const {
  const bool inHitColumns = s.missileColumn >= firstHitColumn && s.missileColumn <= lastHitColumn;
  return (inHitColumns && s.missileRow - hitRowOffset == s.playerRow) ||
         (inHitColumns && s.missileRow == s.playerRow);
}

}  // namespace kestrum
