// One game: frames from the start values until the missile hits the player.
#include "game/game.h"

namespace kestrum {
namespace {

constexpr float playerColumn = 70;
constexpr float startRow = 100;
constexpr float firstMissileColumn = 180;
constexpr float respawnColumn = 185;
constexpr float endColumn = 50;
// Rows grow downwards: the player's row may not reach 100, the bottom edge of its range on the
// screen, nor 50, the top edge.
constexpr float bottomRowLimit = 100;
constexpr float topRowLimit = 50;
constexpr float limitStep = 5;
constexpr float keyStep = 5;
constexpr float missileStep = 1;
constexpr float firstHitColumn = 69;
constexpr float lastHitColumn = 121;
constexpr float hitRowOffset = 5;
constexpr std::int16_t replace = 3;

}  // namespace

void Game::playGame() {
  state_.playerRow = startRow;
  state_.missileColumn = firstMissileColumn;
  state_.missileRow = startRow;
  runtime_.clearScreen();
  while (playFrameAndPoll()) {
  }
}

bool Game::playFrameAndPoll() {
  playFrame();
  if (missileHitsPlayer()) return false;  // no key is polled in the frame of the hit
  // The old machine began the next frame at once, so the game ran as fast as the machine did.
  // Here each poll is one frame for the host, which may wait at it so that the pace is steady.
  const KeyText key = runtime_.pollKey();
  if (key == "8") state_.playerRow = state_.playerRow - keyStep;
  if (key == "2") state_.playerRow = state_.playerRow + keyStep;
  return true;
}

void Game::playFrame() {
  updateStarField();

  if (state_.playerRow >= bottomRowLimit) state_.playerRow = state_.playerRow - limitStep;
  if (state_.playerRow <= topRowLimit) state_.playerRow = state_.playerRow + limitStep;

  runtime_.drawSprite(state_.playerSprite, playerColumn, state_.playerRow, replace);

  if (state_.missileColumn <= endColumn) state_.missileSpent = 1;
  if (state_.missileSpent == 1) {
    runtime_.drawSprite(state_.missileEndSprite, state_.missileColumn, state_.missileRow, replace);
    state_.missileColumn = respawnColumn;
    state_.missileRow = state_.playerRow;
    state_.missileSpent = 0;
  }
  if (state_.missileSpent == 0)
    runtime_.drawSprite(state_.missileSprite, state_.missileColumn, state_.missileRow, replace);
  state_.missileColumn = state_.missileColumn - missileStep;
}

// On the column after the move, so the missile was drawn one column further right. The rows
// are whole numbers in singles: the equality tests are exact.
bool Game::missileHitsPlayer() const {
  const bool inHitColumns =
      state_.missileColumn >= firstHitColumn && state_.missileColumn <= lastHitColumn;
  return (inHitColumns && state_.missileRow - hitRowOffset == state_.playerRow) ||
         (inHitColumns && state_.missileRow == state_.playerRow);
}

}  // namespace kestrum
