// The table of modern controls, and the title's legend of each style.
#include "app/controls.h"

#include <array>

namespace kestrum {
namespace {

// Which styles an input acts in.
enum class Kept {
  modern,   // a key of the keyboard: the classic style leaves it its old text
  always,   // a key the host keeps for itself in both styles
  gamepad,  // the old machine had none, so both styles have it
};

struct ControlRow {
  ControlInput input;
  Kept kept;
  ControlAction action;
  std::string_view name = {};  // a key kept in both styles, as the help names it
};

constexpr Key up = Key::ofCharacter('8');
constexpr Key down = Key::ofCharacter('2');
constexpr Key yes = Key::ofCharacter('J');
constexpr Key no = Key::ofCharacter('N');

// The old machine gave the arrows and the keypad without Num Lock the texts of extended keys
// (0 and a scan code), which the game ignores; here they type the digits the game moves by.
// Play and the prompt ignore the old texts, so nothing changes but that the keys now work.
constexpr std::array<ControlRow, 23> table{{
    {ControlInput::arrowUp, Kept::modern, {up, ControlCommand::none}},
    {ControlInput::arrowDown, Kept::modern, {down, ControlCommand::none}},
    {ControlInput::keypad8, Kept::modern, {up, ControlCommand::none}},
    {ControlInput::keypad2, Kept::modern, {down, ControlCommand::none}},
    // The old question took only J and N, in the old game's language: the player's Y, which
    // it ignored, now answers as J does.
    {ControlInput::letterY, Kept::modern, {yes, ControlCommand::none}},
    // The old machine had no key that ended the game; these were keys the game ignored, as F9
    // was. Esc typed code 27, which the game ignored too.
    {ControlInput::f10, Kept::modern, {std::nullopt, ControlCommand::quit}},
    {ControlInput::ctrlQ, Kept::modern, {std::nullopt, ControlCommand::quit}},
    {ControlInput::escape, Kept::modern, {std::nullopt, ControlCommand::quit}},
    {ControlInput::clipKey, Kept::modern, {std::nullopt, ControlCommand::toggleClip}},
    // The old machine had no pause: P typed a letter the game ignored, Pause nothing at all.
    {ControlInput::letterP, Kept::modern, {std::nullopt, ControlCommand::togglePause}},
    {ControlInput::pauseKey, Kept::modern, {std::nullopt, ControlCommand::togglePause}},
    // The window's own keys. F11 typed a text the game ignored; it stays the fullscreen key in
    // the classic style too, so that both styles toggle fullscreen with the same keys.
    {ControlInput::altEnter,
     Kept::always,
     {std::nullopt, ControlCommand::toggleFullscreen},
     "Alt+Enter"},
    {ControlInput::f11, Kept::always, {std::nullopt, ControlCommand::toggleFullscreen}, "F11"},
    {ControlInput::printScreen,
     Kept::always,
     {std::nullopt, ControlCommand::saveScreenshot},
     "PrintScreen"},
    // Many desktops take PrintScreen for their own tool; F12 is left to programs.
    {ControlInput::screenshotKey,
     Kept::always,
     {std::nullopt, ControlCommand::saveScreenshot},
     "F12"},
    {ControlInput::padUp, Kept::gamepad, {up, ControlCommand::none}},
    {ControlInput::padDown, Kept::gamepad, {down, ControlCommand::none}},
    {ControlInput::padA, Kept::gamepad, {yes, ControlCommand::none}},
    {ControlInput::padStart, Kept::gamepad, {yes, ControlCommand::none}},
    {ControlInput::padB, Kept::gamepad, {no, ControlCommand::none}},
    {ControlInput::padBack, Kept::gamepad, {no, ControlCommand::none}},
    {ControlInput::padGuide, Kept::gamepad, {std::nullopt, ControlCommand::quit}},
    {ControlInput::padBackAndStart, Kept::gamepad, {std::nullopt, ControlCommand::quit}},
}};

// The old game made no sound at all; nor does this one, and the title says so, lest a player
// look for a fault in the audio.
constexpr std::string_view silent = "The game is silent, as the old one was.";
constexpr std::string_view start = "Press a key to play";
constexpr std::string_view tapStart = "Tap to play";

// At most 40 characters a line, the width of the screen in the game's font.
constexpr std::array<std::string_view, 5> modernLegend{{
    "8 or Up moves up, 2 or Down moves down",
    "Esc quits, P or Pause pauses",
    "F11 or Alt+Enter fullscreen",
    silent,
    start,
}};
constexpr std::array<std::string_view, 4> classicLegend{{
    "8 moves up, 2 moves down",
    "F11 or Alt+Enter fullscreen",
    silent,
    start,
}};

}  // namespace

std::optional<ControlAction> controlAction(ControlInput input, KeyStyle style) {
  for (const auto& row : table) {
    if (row.input != input) continue;
    if (row.kept == Kept::modern && style == KeyStyle::classic) return std::nullopt;
    return row.action;
  }
  return std::nullopt;
}

std::vector<std::string_view> hostKeys() {
  std::vector<std::string_view> names;
  for (const auto& row : table) {
    if (row.kept == Kept::always) names.push_back(row.name);
  }
  return names;
}

std::vector<std::string_view> titleLegend(KeyStyle style, TitleStart how) {
  std::vector<std::string_view> legend;
  if (style == KeyStyle::modern) {
    legend.assign(modernLegend.begin(), modernLegend.end());
  } else {
    legend.assign(classicLegend.begin(), classicLegend.end());
  }
  if (how == TitleStart::tap) legend.back() = tapStart;
  return legend;
}

}  // namespace kestrum
