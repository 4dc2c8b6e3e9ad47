// The game on the fake host, its data files in a scratch directory that is the current
// directory meanwhile, and what the tests look at: positions per frame, pictures on the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "game/game.h"
#include "runtime/runtime.h"
#include "support/data_set.h"
#include "support/fake_host.h"
#include "support/temp_dir.h"

namespace kestrum::test_support {

// The positions at a frame's key poll: the player's row after the limits, the missile's column
// after its move (one left of where it was drawn), the missile's row.
struct Positions {
  float playerRow;
  float missileColumn;
  float missileRow;
  friend bool operator==(const Positions&, const Positions&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Positions& p) {
  return out << "{row " << p.playerRow << ", missile " << p.missileColumn << "/" << p.missileRow
             << "}";
}

// Keys typed before polls: poll -> keys in typing order.
using TypedKeys = std::map<std::uint64_t, std::vector<Key>>;

inline Key key(char c) {
  return Key::ofCharacter(static_cast<std::uint8_t>(c));
}

// The same key typed before each of the polls from `first` to `last`.
inline void typeEach(TypedKeys& keys, std::uint64_t first, std::uint64_t last, Key typed) {
  for (std::uint64_t poll = first; poll <= last; ++poll) keys[poll].push_back(typed);
}

// The pattern picture (1 to 5) that the screen shows, or none.
inline std::optional<int> pictureShown(const Screen& screen) {
  for (int number = 1; number <= 5; ++number) {
    if (screen.pixels == patternPicture(number)) return number;
  }
  return std::nullopt;
}

// Whether the screen shows, at (column, row), the sprite sheet's rectangle of the given size at
// (sheetColumn, sheetRow).
inline bool showsFromSheet(const Screen& screen, int column, int row, int sheetColumn, int sheetRow,
                           int width, int height) {
  const PixelMemory sheet = patternPicture(5);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (screen.at(column + x, row + y) != sheet[(sheetRow + y) * screenWidth + sheetColumn + x])
        return false;
    }
  }
  return true;
}

class GameTest : public ::testing::Test {
 protected:
  GameTest() : previous_(std::filesystem::current_path()) {
    writeDataFiles(dir_.path(), patternDataSet());
    std::filesystem::current_path(dir_.path());
  }
  ~GameTest() override { std::filesystem::current_path(previous_); }

  const TempDir& dir() const { return dir_; }

  // One game from its set-up, with the keys typed before the given polls, until the hit or
  // until `lastPoll`; the positions at every poll, where `look` sees the screen too. The
  // program has been started up first, and this is its first game, so poll n is frame n.
  struct Played {
    std::vector<Positions> frames;  // frames[n - 1] at poll n
    bool hit = false;               // the game ended with a hit, not at the last poll
    std::size_t hitFrame() const { return hit ? frames.size() + 1 : 0; }
  };
  using Look = std::function<void(std::uint64_t poll, const Screen&)>;
  Played play(const TypedKeys& keys, std::uint64_t lastPoll = 100000, const Look& look = {}) {
    host.typedBeforePoll = keys;
    host.lastPoll = lastPoll;
    Played played;
    host.atPoll = [&](std::uint64_t poll, const Screen& screen) {
      const GameState& s = game.state();
      played.frames.push_back({s.playerRow, s.missileColumn, s.missileRow});
      if (look) look(poll, screen);
    };
    try {
      game.playGame();
      played.hit = true;
    } catch (const ProgramEnd&) {
    }
    host.atPoll = nullptr;
    return played;
  }

  FakeHost host;
  Runtime runtime{host};
  Game game{runtime};

 private:
  TempDir dir_;
  std::filesystem::path previous_;
};

}  // namespace kestrum::test_support
