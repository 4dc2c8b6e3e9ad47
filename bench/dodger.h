// A host that steers the craft out of every missile's way, so that a game never ends.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "game/game_state.h"
#include "runtime/host.h"

namespace kestrum::bench {

// The key that moves the craft towards safety after a frame that left the game in `state`, or
// none when the missile cannot hit it. A missile is launched on the craft's row and hits at an
// offset of 0 or 5 rows, so the craft heads for a row 10 above it or, near the top, 5 below it;
// it has some sixty frames to get there.
std::optional<Key> dodgeKey(const GameState& state);

// Puts the dodging key in the queue before each poll, on top of another host that does the
// rest: every other call goes to that host as it is. Before the game is watched it types
// nothing.
class DodgingHost final : public Host {
 public:
  using Typed = std::function<void(std::uint64_t poll, Key key)>;

  explicit DodgingHost(Host& inner) : inner_(inner) {}

  void watch(const GameState& state) { state_ = &state; }
  // Ends the run (ProgramEnd) at the poll after `polls`.
  void stopAfter(std::optional<std::uint64_t> polls) { stopAfter_ = polls; }
  // Told of every key this host types.
  void onTyped(Typed typed) { typed_ = std::move(typed); }

  void clearTextScreen() override { inner_.clearTextScreen(); }
  bool openGraphicsDisplay() override { return inner_.openGraphicsDisplay(); }
  void beforePoll(std::uint64_t poll, const Screen& screen, KeyboardQueue& keys) override;
  void afterPoll(std::uint64_t poll, const KeyText& taken) override {
    inner_.afterPoll(poll, taken);
  }
  void pause(std::uint32_t steps, const Screen& screen, KeyboardQueue& keys) override {
    inner_.pause(steps, screen, keys);
  }
  void paletteChanged(const Screen& screen, KeyboardQueue& keys) override {
    inner_.paletteChanged(screen, keys);
  }
  bool consoleAttached() const override { return inner_.consoleAttached(); }
  bool outputIsConsole() const override { return inner_.outputIsConsole(); }
  void writeConsole(std::string_view text) override { inner_.writeConsole(text); }
  void waitForKey(const Screen& screen, KeyboardQueue& keys) override {
    inner_.waitForKey(screen, keys);
  }
  void endOfProgram(const Screen& screen) override { inner_.endOfProgram(screen); }

 private:
  Host& inner_;
  const GameState* state_ = nullptr;
  std::optional<std::uint64_t> stopAfter_;
  Typed typed_;
};

}  // namespace kestrum::bench
