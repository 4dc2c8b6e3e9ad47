// Playing the game headless with the dodging host, recording what it types.
#include "dodge_script.h"

#include <stdexcept>
#include <string>

#include "app/headless_host.h"
#include "app/key_script.h"
#include "dodger.h"
#include "game/game.h"
#include "png/png_image.h"
#include "runtime/run_time_error.h"
#include "runtime/runtime.h"

namespace kestrum::bench {

std::uint64_t writeDodgeScript(std::ostream& out, std::uint64_t polls) {
  HeadlessHost headless{ScriptOptions{}, writeScreenPng};
  DodgingHost host(headless);
  Runtime runtime(host);
  Game game(runtime);
  host.watch(game.state());
  host.stopAfter(polls);
  std::uint64_t keys = 0;
  host.onTyped([&](std::uint64_t poll, Key key) {
    out << keyScriptLine(poll, key.text());
    ++keys;
  });

  out << "# dodges every missile for " << polls << " polls\n";
  // No sprites are captured: the empty ones draw nothing, and the positions are the same.
  runtime.selectGraphicsMode();
  try {
    game.playGame();  // returns only on a hit
    throw std::runtime_error("the missile hit the craft at poll " +
                             std::to_string(runtime.pollsServed()));
  } catch (const ProgramEnd&) {
  }
  return keys;
}

}  // namespace kestrum::bench
