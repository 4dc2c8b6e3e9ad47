// One running game for the benchmarks: the real run-time and game logic on the headless host.
#pragma once

#include "app/headless_host.h"
#include "dodger.h"
#include "game/game.h"
#include "runtime/runtime.h"

namespace kestrum::bench {

class PlayRig {
 public:
  // Starts the program up from the data set in the current directory and begins a game: its
  // first frame has been played, and the poll of that frame ended the call.
  PlayRig();
  PlayRig(const PlayRig&) = delete;
  PlayRig& operator=(const PlayRig&) = delete;

  // One frame of the play loop and its poll. The dodging keys keep it from ever being a hit.
  bool frame() { return game_.playFrameAndPoll(); }

  Game& game() { return game_; }
  Runtime& runtime() { return runtime_; }

 private:
  HeadlessHost headless_;
  DodgingHost host_;
  Runtime runtime_;
  Game game_;
};

}  // namespace kestrum::bench
