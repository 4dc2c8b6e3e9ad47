// Steering the craft away from the missile's row.
#include "dodger.h"

#include "runtime/run_time_error.h"

namespace kestrum::bench {

std::optional<Key> dodgeKey(const GameState& state) {
  const float craft = state.playerRow;
  const float missile = state.missileRow;
  if (craft != missile && craft != missile - 5) return std::nullopt;
  // Rows 55 to 95 are open to the craft: 10 above the missile when there is room, else 5 below.
  const float safe = missile >= 75 ? missile - 10 : missile + 5;
  return Key::ofCharacter(craft > safe ? '8' : '2');
}

void DodgingHost::beforePoll(std::uint64_t poll, const Screen& screen, KeyboardQueue& keys) {
  if (stopAfter_ && poll > *stopAfter_) throw ProgramEnd{};
  inner_.beforePoll(poll, screen, keys);
  if (state_ == nullptr) return;
  if (const auto key = dodgeKey(*state_)) {
    keys.push(*key);
    if (typed_) typed_(poll, *key);
  }
}

}  // namespace kestrum::bench
