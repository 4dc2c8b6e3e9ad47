// The table of modern controls.
#include "app/controls.h"

#include <array>

namespace kestrum {
namespace {

struct ControlRow {
  ControlInput input;
  bool keyboard;  // a key of the keyboard: the classic style leaves it its old text
  ControlAction action;
};

constexpr Key up = Key::ofCharacter('8');
constexpr Key down = Key::ofCharacter('2');
constexpr Key yes = Key::ofCharacter('J');
constexpr Key no = Key::ofCharacter('N');

// The old machine gave the arrows and the keypad without Num Lock the texts of extended keys
// (0 and a scan code), which the game ignores; here they type the digits the game moves by.
// Play and the prompt ignore the old texts, so nothing changes but that the keys now work.
constexpr std::array<ControlRow, 16> table{{
    {ControlInput::arrowUp, true, {up, ControlCommand::none}},
    {ControlInput::arrowDown, true, {down, ControlCommand::none}},
    {ControlInput::keypad8, true, {up, ControlCommand::none}},
    {ControlInput::keypad2, true, {down, ControlCommand::none}},
    // The old machine had no key that ended the game; these were keys the game ignored, as F9
    // and F11 were.
    {ControlInput::f10, true, {std::nullopt, ControlCommand::quit}},
    {ControlInput::ctrlQ, true, {std::nullopt, ControlCommand::quit}},
    {ControlInput::f11, true, {std::nullopt, ControlCommand::toggleFullscreen}},
    {ControlInput::clipKey, true, {std::nullopt, ControlCommand::toggleClip}},
    {ControlInput::padUp, false, {up, ControlCommand::none}},
    {ControlInput::padDown, false, {down, ControlCommand::none}},
    {ControlInput::padA, false, {yes, ControlCommand::none}},
    {ControlInput::padStart, false, {yes, ControlCommand::none}},
    {ControlInput::padB, false, {no, ControlCommand::none}},
    {ControlInput::padBack, false, {no, ControlCommand::none}},
    {ControlInput::padGuide, false, {std::nullopt, ControlCommand::quit}},
    {ControlInput::padBackAndStart, false, {std::nullopt, ControlCommand::quit}},
}};

}  // namespace

std::optional<ControlAction> controlAction(ControlInput input, KeyStyle style) {
  for (const auto& row : table) {
    if (row.input != input) continue;
    if (row.keyboard && style == KeyStyle::classic) return std::nullopt;
    return row.action;
  }
  return std::nullopt;
}

}  // namespace kestrum
