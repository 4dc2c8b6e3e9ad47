// A reference model of the whole program, written from the game's rules for the tests: given
// the data files and a key script it works out the screen at every key poll.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/screen.h"
#include "support/data_set.h"

namespace kestrum::test_support {

// One line of a key script: before key poll `poll`, the key named `name` is typed.
struct ScriptKey {
  std::uint64_t poll = 0;
  std::string name;
};
using KeyScript = std::vector<ScriptKey>;

struct ModelScreen {
  PixelMemory pixels{};
  Palette palette{};
};

struct StarPosition {
  int column = 0;
  int row = 0;
};

// What the model saw at a key poll, before that poll took its key.
struct ModelPoll {
  ModelScreen screen;
  bool atPrompt = false;
  int game = 0;  // 1 for the first game of the run
  int playerRow = 0;
  int missileColumn = 0;
  int missileRow = 0;
  std::array<StarPosition, 21> stars{};
};

struct ModelRun {
  std::map<std::uint64_t, ModelPoll> polls;  // the polls asked for, as far as the run got
  ModelScreen end;
  std::string ending;  // "farewell", "stopped" or the error's message
  std::uint64_t pollsServed = 0;
  std::vector<std::uint64_t> hitFrames;      // per game: the frame (from 1) of the hit
  std::vector<std::vector<int>> launchRows;  // per game: the row of every missile launched
};

// `keep` lists the polls to remember; `stopAfter` ends the run as --stop-after does, and
// `pollLimit` guards against a script that never ends the run.
ModelRun runModel(const DataFiles& files, const KeyScript& keys,
                  const std::set<std::uint64_t>& keep, std::optional<std::uint64_t> stopAfter,
                  std::uint64_t pollLimit = 20000);

// The text as the screen shows it, for the model and for targeted checks.
void drawText(PixelMemory& pixels, int textRow, const std::string& text);

}  // namespace kestrum::test_support
