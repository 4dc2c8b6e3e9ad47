// A key press as every host can describe it, and the keys and command it gives: the one
// translation from the keyboard to the PC keyboard queue, in the modern or the classic style.
#pragma once

#include <optional>
#include <vector>

#include "app/controls.h"
#include "runtime/key.h"

namespace kestrum {

// The keys told apart by their place on the keyboard; the keys that type characters are
// `character` unless they have a meaning of their own here.
enum class KeyPlace {
  character,
  modifier,  // Shift, Ctrl, Alt, Caps Lock, Num Lock and their kind: nothing on their own
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
  up,
  down,
  left,
  right,
  home,
  end,
  pageUp,
  pageDown,
  insert,
  del,
  keypad0,
  keypad1,
  keypad2,
  keypad3,
  keypad4,
  keypad6,
  keypad7,
  keypad8,
  keypad9,  // the keypad's 5 has no cursor key: `character`
  keypadPeriod,
  enter,  // either Enter
  escape,
  backspace,
  tab,
  space,
  minus,   // the top row's "-" key
  equals,  // the top row's "=" key
  printScreen,
  pause,  // Pause, which Ctrl makes Break
};

// One press of a key, in the host's words turned into these.
struct KeyPress {
  KeyPlace place = KeyPlace::character;
  // The letter the key stands for in the user's layout (0 is A), else the letter at its place.
  std::optional<int> letter;
  // The top row's digit key at this place: 0 is "1", 9 is "0".
  std::optional<int> digit;
  // The character the key stands for in the user's layout, for Ctrl and a character.
  std::optional<char32_t> character;
  // The character the press types, where the host has it with the press; a host whose text
  // comes in events of its own leaves it empty.
  std::optional<char32_t> typed;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;    // either Alt
  bool altGr = false;  // the layout's AltGr, or Ctrl and Alt standing for it: the text counts
  bool keypadDigits = false;  // the keypad types its digits (Num Lock, turned around by Shift)
  bool repeat = false;        // held down: the system repeats it
};

struct TypedKeys {
  std::vector<Key> keys;
  ControlCommand command = ControlCommand::none;
  // Text the system may send for the same press is not typed again: the press was Ctrl or Alt
  // with a key, or one of the controls.
  bool dropsText = false;
  friend bool operator==(const TypedKeys&, const TypedKeys&) = default;
};

// The key that starts and ends a clip in the modern style when no setting names another.
inline constexpr KeyPlace defaultClipKey = KeyPlace::f9;
// The window's second screenshot key beside PrintScreen, which desktops often keep for their
// own screenshot tool, when no setting names another.
inline constexpr KeyPlace defaultScreenshotKey = KeyPlace::f12;

// What the press types and does in this style; `clipKey` is the key of the clip command, or
// none for no such key (then that key types its old text). `screenshotKey` saves a screenshot
// as PrintScreen does, in both styles, unless it is the clip key too: the clip key keeps it.
TypedKeys translateKeyPress(const KeyPress& press, KeyStyle style,
                            std::optional<KeyPlace> clipKey = defaultClipKey,
                            std::optional<KeyPlace> screenshotKey = std::nullopt);

// What a control does, as keys and a command.
TypedKeys typedKeysOf(const ControlAction& action);

}  // namespace kestrum
