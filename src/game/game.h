// The game's own logic: start-up, the play loop, the star field, game over and the replay prompt.
#pragma once

#include "game/game_state.h"
#include "runtime/runtime.h"

namespace kestrum {

// Every service call in the game passes its own source location (a default argument), which
// the run-time error report prints as the place of the failing call. Call the services here
// directly rather than through shared helpers, or every failure would report the helper.
class Game {
 public:
  explicit Game(Runtime& runtime) : runtime_(runtime) {}

  // The program entry: start-up once, then games until the player answers "n" or "N".
  [[noreturn]] void run();

  void startUp();
  void playGame();
  // One frame of the play loop and its key poll; false on a hit, when no key is polled.
  bool playFrameAndPoll();
  void updateStarField();
  void showGameOver();
  // Reads the palette file into the screen's palette, entry by entry; part of the game over.
  void loadPalette();
  void askReplay();

  const GameState& state() const { return state_; }

 private:
  void playFrame();
  bool missileHitsPlayer() const;

  Runtime& runtime_;
  GameState state_;
};

}  // namespace kestrum
