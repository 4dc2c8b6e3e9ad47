// Setting up a game that the benchmarks can advance one frame at a time.
#include "play_rig.h"

#include "png/png_image.h"
#include "runtime/run_time_error.h"

namespace kestrum::bench {

PlayRig::PlayRig()
    : headless_(ScriptOptions{}, writeScreenPng),
      host_(headless_),
      runtime_(host_),
      game_(runtime_) {
  host_.watch(game_.state());
  game_.startUp();
  // The game is begun by the game's own code; the host stops it at its first poll.
  host_.stopAfter(0);
  try {
    game_.playGame();
  } catch (const ProgramEnd&) {
  }
  host_.stopAfter(std::nullopt);
}

}  // namespace kestrum::bench
