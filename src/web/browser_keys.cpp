// The browser's key names and places mapped onto the PC keyboard's codes.
#include "web/browser_keys.h"

#include <array>

#include "app/pc_keyboard.h"

namespace kestrum {
namespace {

struct NamedKey {
  std::string_view name;
  PcKey key;
};
// The browser names the keypad's keys with Num Lock off like the cursor keys, so one table
// serves both.
constexpr std::array<NamedKey, 22> namedKeys{{
    {"F1", PcKey::f1},          {"F2", PcKey::f2},
    {"F3", PcKey::f3},          {"F4", PcKey::f4},
    {"F5", PcKey::f5},          {"F6", PcKey::f6},
    {"F7", PcKey::f7},          {"F8", PcKey::f8},
    {"F9", PcKey::f9},          {"F10", PcKey::f10},
    {"F11", PcKey::f11},        {"F12", PcKey::f12},
    {"ArrowUp", PcKey::up},     {"ArrowDown", PcKey::down},
    {"ArrowLeft", PcKey::left}, {"ArrowRight", PcKey::right},
    {"Home", PcKey::home},      {"End", PcKey::end},
    {"PageUp", PcKey::pageUp},  {"PageDown", PcKey::pageDown},
    {"Insert", PcKey::insert},  {"Delete", PcKey::del},
}};

std::optional<PcKey> namedKey(std::string_view name) {
  for (const auto& entry : namedKeys) {
    if (entry.name == name) return entry.key;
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

PageKey one(Key key) {
  return {key, PageCommand::none};
}

}  // namespace

PageKey translateBrowserKey(const BrowserKey& event) {
  // Combinations with the system's own modifier belong to the browser and the desktop.
  if (event.meta || isModifier(event.key)) return {};
  const bool enter = event.key == "Enter";
  // On the old machine these were keys of the game's; a page needs them for fullscreen, and
  // the game uses neither.
  if ((enter && event.alt) || event.key == "F11") {
    return {std::nullopt, event.repeat ? PageCommand::none : PageCommand::toggleFullscreen};
  }
  if (event.key == "PrintScreen") {
    return {std::nullopt, event.repeat ? PageCommand::none : PageCommand::saveScreenshot};
  }
  // Ctrl and Alt together stand for AltGr on some systems: the character it types counts.
  const auto character = singleCharacter(event.key);
  const bool altGr = event.ctrl && event.alt && character.has_value();
  const bool control = event.ctrl && !altGr;
  const bool alt = event.alt && !altGr;

  if (event.key == "Pause" || event.key == "Cancel") {
    return control ? one(Key::breakKey()) : PageKey{};
  }
  if (enter) return one(Key::ofCharacter(control ? 10 : 13));
  if (event.key == "Escape") return one(Key::ofCharacter(27));
  if (event.key == "Backspace") return one(Key::ofCharacter(control ? 127 : 8));
  if (event.key == "Tab") {
    return event.shift ? one(Key::extended(shiftTabScanCode)) : one(Key::ofCharacter(9));
  }
  if (auto named = namedKey(event.key)) {
    const ExtendedCodes codes = extendedCodes(*named);
    return one(Key::extended(alt           ? codes.alt
                             : control     ? codes.ctrl
                             : event.shift ? codes.shift
                                           : codes.plain));
  }
  if (control) {
    if (auto letter = letterIndex(event)) {
      return one(Key::ofCharacter(static_cast<std::uint8_t>(*letter + 1)));
    }
    if (event.code == "Digit2") return one(Key::extended(ctrlTwoScanCode));
    if (character) {
      if (auto code = controlCodeOf(*character)) return one(Key::ofCharacter(*code));
    }
    if (event.code == "Space") return one(Key::ofCharacter(32));
    return {};
  }
  if (alt) {
    if (auto letter = letterIndex(event)) return one(Key::extended(letterScanCode(*letter)));
    if (auto digit = digitIndex(event.code)) return one(Key::extended(altDigitScanCode(*digit)));
    if (event.code == "Minus") return one(Key::extended(altMinusScanCode));
    if (event.code == "Equal") return one(Key::extended(altEqualsScanCode));
    return {};
  }
  if (character) {
    if (auto code = pcCharacter(*character)) return one(Key::ofCharacter(*code));
  }
  return {};  // a dead key, or a character the PC does not have
}

}  // namespace kestrum
