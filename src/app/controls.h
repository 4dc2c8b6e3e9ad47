// The controls every host adds to the old keyboard: which key or gamepad input types which of
// the game's keys, and which ones the host keeps for itself.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "runtime/key.h"

namespace kestrum {

// Inputs named as the player sees them, whatever the host calls them.
enum class ControlInput {
  arrowUp,
  arrowDown,
  keypad8,  // with Num Lock on or off
  keypad2,
  clipKey,  // F9 unless the config file names another key
  f10,
  f11,
  ctrlQ,
  escape,    // without Ctrl or Alt
  letterY,   // the key that stands for Y in the user's layout, without Ctrl or Alt
  letterP,   // the key that stands for P, without Ctrl or Alt
  pauseKey,  // Pause, without Ctrl (which makes it Break)
  altEnter,
  printScreen,
  screenshotKey,  // F12 unless the config file names another key (or none)
  padUp,          // the d-pad, or the left stick pushed up
  padDown,
  padA,
  padB,
  padStart,
  padBack,
  padGuide,
  padBackAndStart,  // both held
};

// What a host does itself for an input; the game never sees these.
enum class ControlCommand { none, quit, toggleFullscreen, saveScreenshot, toggleClip, togglePause };

struct ControlAction {
  std::optional<Key> key;  // the key typed into the keyboard queue
  ControlCommand command = ControlCommand::none;
  friend bool operator==(const ControlAction&, const ControlAction&) = default;
};

// modern: the arrows and the keypad move the craft, Y answers J, and a few keys belong to the
// host. classic: every key of the keyboard types its old text, as on the old machine, but the
// host's own keys (hostKeys()).
enum class KeyStyle { modern, classic };

// What an input does; nothing when the old keyboard's own translation decides (every key of
// the classic style but the host's own, whose texts the host knows).
std::optional<ControlAction> controlAction(ControlInput input, KeyStyle style);

// The keyboard's inputs that the host keeps for itself in both styles, as the help names them.
std::vector<std::string_view> hostKeys();

// How the title is answered where it is shown: a key, or a tap where there is touch and no
// keyboard (a phone's page).
enum class TitleStart { key, tap };

// The title's caption in this style: a few short lines for the game's 40-column font, saying
// how the craft moves, which keys the host keeps, that the game is silent, and how to start.
std::vector<std::string_view> titleLegend(KeyStyle style, TitleStart start = TitleStart::key);

}  // namespace kestrum
