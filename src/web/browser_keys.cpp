// The browser's key names and places, as the controls name them.
#include "web/browser_keys.h"

#include <array>

#include "app/pc_keyboard.h"

namespace kestrum {
namespace {

struct PlacedKey {
  std::string_view name;
  KeyPlace place;
};
// By the key's name: the keypad without Num Lock has the cursor keys' names, but its own places
// (keypadPlaces), which come first.
constexpr std::array<PlacedKey, 29> namedKeys{{
    {"F1", KeyPlace::f1},
    {"F2", KeyPlace::f2},
    {"F3", KeyPlace::f3},
    {"F4", KeyPlace::f4},
    {"F5", KeyPlace::f5},
    {"F6", KeyPlace::f6},
    {"F7", KeyPlace::f7},
    {"F8", KeyPlace::f8},
    {"F9", KeyPlace::f9},
    {"F10", KeyPlace::f10},
    {"F11", KeyPlace::f11},
    {"F12", KeyPlace::f12},
    {"ArrowUp", KeyPlace::up},
    {"ArrowDown", KeyPlace::down},
    {"ArrowLeft", KeyPlace::left},
    {"ArrowRight", KeyPlace::right},
    {"Home", KeyPlace::home},
    {"End", KeyPlace::end},
    {"PageUp", KeyPlace::pageUp},
    {"PageDown", KeyPlace::pageDown},
    {"Insert", KeyPlace::insert},
    {"Delete", KeyPlace::del},
    {"Enter", KeyPlace::enter},
    {"Escape", KeyPlace::escape},
    {"Backspace", KeyPlace::backspace},
    {"Tab", KeyPlace::tab},
    {"PrintScreen", KeyPlace::printScreen},
    {"Pause", KeyPlace::pause},
    {"Cancel", KeyPlace::pause},  // Ctrl+Pause, as browsers name it
}};

// By the key's place, whatever it types.
constexpr std::array<PlacedKey, 13> placedKeys{{
    {"Numpad0", KeyPlace::keypad0},
    {"Numpad1", KeyPlace::keypad1},
    {"Numpad2", KeyPlace::keypad2},
    {"Numpad3", KeyPlace::keypad3},
    {"Numpad4", KeyPlace::keypad4},
    {"Numpad6", KeyPlace::keypad6},
    {"Numpad7", KeyPlace::keypad7},
    {"Numpad8", KeyPlace::keypad8},
    {"Numpad9", KeyPlace::keypad9},
    {"NumpadDecimal", KeyPlace::keypadPeriod},
    {"Space", KeyPlace::space},
    {"Minus", KeyPlace::minus},
    {"Equal", KeyPlace::equals},
}};

template <std::size_t size>
std::optional<KeyPlace> find(const std::array<PlacedKey, size>& table, std::string_view name) {
  for (const auto& entry : table) {
    if (entry.name == name) return entry.place;
  }
  return std::nullopt;
}

// The one character a key types, if its name is one character.
std::optional<char32_t> singleCharacter(std::string_view key) {
  const auto characters = decodeUtf8(key);
  if (characters.size() != 1) return std::nullopt;
  return characters.front();
}

// The letter a key stands for in the user's layout, else the letter at its place.
std::optional<int> letterIndex(const BrowserKey& event) {
  if (auto c = singleCharacter(event.key)) {
    if (*c >= U'a' && *c <= U'z') return static_cast<int>(*c - U'a');
    if (*c >= U'A' && *c <= U'Z') return static_cast<int>(*c - U'A');
  }
  if (event.code.size() == 4 && event.code.substr(0, 3) == "Key") {
    const char letter = event.code[3];
    if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  }
  return std::nullopt;
}

// The index of a top-row digit key by its place: "Digit1" is 0, "Digit0" is 9.
std::optional<int> digitIndex(std::string_view code) {
  if (code.size() != 6 || code.substr(0, 5) != "Digit") return std::nullopt;
  const char digit = code[5];
  if (digit < '0' || digit > '9') return std::nullopt;
  return digit == '0' ? 9 : digit - '1';
}

bool isModifier(std::string_view key) {
  for (std::string_view name : {"Shift", "Control", "Alt", "AltGraph", "Meta", "OS", "CapsLock",
                                "NumLock", "ScrollLock", "Fn", "Hyper", "Super"}) {
    if (key == name) return true;
  }
  return false;
}

// F1 to F8: F9 saves the clip, F10 ends the run, F11 is fullscreen.
bool isBrowserFunctionKey(std::string_view key) {
  return key.size() == 2 && key[0] == 'F' && key[1] >= '1' && key[1] <= '8';
}

struct PadName {
  std::string_view name;
  ControlInput input;
};
// The page's script tells the buttons apart and sends what they stand for: A for "yes" (A, or
// Start alone), B for "no" (B, or Back alone), Guide for the end (Guide, or Back and Start).
constexpr std::array<PadName, 5> padNames{{
    {"padUp", ControlInput::padUp},
    {"padDown", ControlInput::padDown},
    {"padA", ControlInput::padA},
    {"padB", ControlInput::padB},
    {"padGuide", ControlInput::padGuide},
}};

}  // namespace

std::optional<KeyPress> keyPressOf(const BrowserKey& event) {
  // Combinations with the system's own modifier belong to the browser and the desktop.
  if (event.meta) return std::nullopt;
  KeyPress press;
  press.character = singleCharacter(event.key);
  press.typed = press.character;
  if (isModifier(event.key)) {
    press.place = KeyPlace::modifier;
  } else if (auto placed = find(placedKeys, event.code)) {
    press.place = *placed;
  } else if (auto named = find(namedKeys, event.key)) {
    press.place = *named;
  }
  press.letter = letterIndex(event);
  press.digit = digitIndex(event.code);
  press.shift = event.shift;
  press.ctrl = event.ctrl;
  press.alt = event.alt;
  // Ctrl and Alt together stand for AltGr on some systems: the character it types counts.
  press.altGr = event.ctrl && event.alt && press.character.has_value();
  // The browser names the keypad's keys after what they do: digits, or the cursor keys.
  press.keypadDigits = press.character.has_value();
  press.repeat = event.repeat;
  return press;
}

TypedKeys translateBrowserKey(const BrowserKey& event, KeyStyle style) {
  const auto press = keyPressOf(event);
  if (!press) return {};
  return translateKeyPress(*press, style);
}

bool leftToBrowser(const BrowserKey& event, const TypedKeys& typed) {
  if (typed.command != ControlCommand::none) return false;  // fullscreen, screenshot, the end
  // The game ignores F1 to F8, and the browser has uses for them (F6 reaches its address bar),
  // with or without a modifier. The old game's queue took them: the page's never does.
  if (isBrowserFunctionKey(event.key)) return true;
  if (event.key == "F12" || event.key == "Tab") return true;
  if (!event.ctrl && !event.alt && !event.meta) return false;
  // Ctrl+Break stops the game; AltGr (Ctrl and Alt) types a character of the user's layout.
  if (event.ctrl && (event.key == "Pause" || event.key == "Cancel")) return false;
  if (event.ctrl && event.alt && !event.meta && singleCharacter(event.key)) return false;
  // The game answers only to "8", "2", "J" and "N": with Ctrl, Alt or Meta none of them types.
  return true;
}

std::optional<ControlInput> padInputNamed(std::string_view name) {
  for (const auto& entry : padNames) {
    if (entry.name == name) return entry.input;
  }
  return std::nullopt;
}

}  // namespace kestrum
