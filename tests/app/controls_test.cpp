// The modern controls' table and the repeat of held buttons.
#include "app/controls.h"

#include <gtest/gtest.h>

#include "app/key_repeat.h"

namespace kestrum {
namespace {

struct ControlCase {
  ControlInput input;
  std::optional<ControlAction> modern;
  std::optional<ControlAction> classic;
};

const ControlAction types8{Key::ofCharacter('8'), ControlCommand::none};
const ControlAction types2{Key::ofCharacter('2'), ControlCommand::none};
const ControlAction typesJ{Key::ofCharacter('J'), ControlCommand::none};
const ControlAction typesN{Key::ofCharacter('N'), ControlCommand::none};
const ControlAction quits{std::nullopt, ControlCommand::quit};
const ControlAction toggles{std::nullopt, ControlCommand::toggleFullscreen};

TEST(Controls, ModernAndClassic) {
  const ControlCase cases[] = {
      // The keyboard's: modern only; classic leaves every key its old text.
      {ControlInput::arrowUp, types8, std::nullopt},
      {ControlInput::arrowDown, types2, std::nullopt},
      {ControlInput::keypad8, types8, std::nullopt},
      {ControlInput::keypad2, types2, std::nullopt},
      {ControlInput::f10, quits, std::nullopt},
      {ControlInput::ctrlQ, quits, std::nullopt},
      {ControlInput::f11, toggles, std::nullopt},
      // The gamepad's: the old machine had none, so both styles have them.
      {ControlInput::padUp, types8, types8},
      {ControlInput::padDown, types2, types2},
      {ControlInput::padA, typesJ, typesJ},
      {ControlInput::padStart, typesJ, typesJ},
      {ControlInput::padB, typesN, typesN},
      {ControlInput::padBack, typesN, typesN},
      {ControlInput::padGuide, quits, quits},
      {ControlInput::padBackAndStart, quits, quits},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.input));
    EXPECT_EQ(controlAction(c.input, KeyStyle::modern), c.modern);
    EXPECT_EQ(controlAction(c.input, KeyStyle::classic), c.classic);
  }
}

TEST(Controls, TheKeysTypedAreTheGamesOwnTexts) {
  // The game moves on exactly "8" and "2" and answers on "J" and "N".
  EXPECT_EQ(controlAction(ControlInput::arrowUp, KeyStyle::modern)->key->text(), "8");
  EXPECT_EQ(controlAction(ControlInput::keypad2, KeyStyle::modern)->key->text(), "2");
  EXPECT_EQ(controlAction(ControlInput::padA, KeyStyle::modern)->key->text(), "J");
  EXPECT_EQ(controlAction(ControlInput::padB, KeyStyle::modern)->key->text(), "N");
}

using std::chrono::milliseconds;

TEST(KeyRepeat, FirstRepeatAfterTheDelayThenAtTheRate) {
  const KeyRepeat::TimePoint t0{};
  KeyRepeat repeat;
  EXPECT_FALSE(repeat.due(t0 + milliseconds(1000))) << "nothing is held";
  repeat.press(t0);
  EXPECT_FALSE(repeat.due(t0 + milliseconds(499)));
  EXPECT_TRUE(repeat.due(t0 + milliseconds(500)));
  EXPECT_FALSE(repeat.due(t0 + milliseconds(520)));
  EXPECT_TRUE(repeat.due(t0 + milliseconds(534)));
  // Thirty a second: 15 more in the next half second.
  int count = 0;
  for (int ms = 535; ms <= 1034; ++ms) count += repeat.due(t0 + milliseconds(ms));
  EXPECT_EQ(count, 15);
  repeat.release();
  EXPECT_FALSE(repeat.due(t0 + milliseconds(2000)));
}

TEST(KeyRepeat, AStallGivesOneRepeatNotABurst) {
  const KeyRepeat::TimePoint t0{};
  KeyRepeat repeat;
  repeat.press(t0);
  EXPECT_TRUE(repeat.due(t0 + milliseconds(5000)));
  EXPECT_FALSE(repeat.due(t0 + milliseconds(5001)));
  EXPECT_TRUE(repeat.due(t0 + milliseconds(5034)));
}

TEST(KeyRepeat, APressAgainStartsTheDelayAgain) {
  const KeyRepeat::TimePoint t0{};
  KeyRepeat repeat;
  repeat.press(t0);
  repeat.release();
  repeat.press(t0 + milliseconds(400));
  EXPECT_FALSE(repeat.due(t0 + milliseconds(600)));
  EXPECT_TRUE(repeat.due(t0 + milliseconds(900)));
}

}  // namespace
}  // namespace kestrum
