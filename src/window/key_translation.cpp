// The table from SDL's keys to the PC keyboard's codes, which every host shares.
#include "window/key_translation.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/pc_keyboard.h"

namespace kestrum {
namespace {

// The keys with no character, by their place on the keyboard.
struct ExtendedKey {
  SDL_Scancode scancode;
  PcKey key;
};
constexpr std::array<ExtendedKey, 22> extendedKeys{{
    {SDL_SCANCODE_F1, PcKey::f1},         {SDL_SCANCODE_F2, PcKey::f2},
    {SDL_SCANCODE_F3, PcKey::f3},         {SDL_SCANCODE_F4, PcKey::f4},
    {SDL_SCANCODE_F5, PcKey::f5},         {SDL_SCANCODE_F6, PcKey::f6},
    {SDL_SCANCODE_F7, PcKey::f7},         {SDL_SCANCODE_F8, PcKey::f8},
    {SDL_SCANCODE_F9, PcKey::f9},         {SDL_SCANCODE_F10, PcKey::f10},
    {SDL_SCANCODE_F11, PcKey::f11},       {SDL_SCANCODE_F12, PcKey::f12},
    {SDL_SCANCODE_UP, PcKey::up},         {SDL_SCANCODE_DOWN, PcKey::down},
    {SDL_SCANCODE_LEFT, PcKey::left},     {SDL_SCANCODE_RIGHT, PcKey::right},
    {SDL_SCANCODE_HOME, PcKey::home},     {SDL_SCANCODE_END, PcKey::end},
    {SDL_SCANCODE_PAGEUP, PcKey::pageUp}, {SDL_SCANCODE_PAGEDOWN, PcKey::pageDown},
    {SDL_SCANCODE_INSERT, PcKey::insert}, {SDL_SCANCODE_DELETE, PcKey::del},
}};

// With Num Lock off the keypad is a second set of cursor keys.
struct KeypadKey {
  SDL_Scancode keypad;
  SDL_Scancode cursor;
};
constexpr std::array<KeypadKey, 10> keypadCursorKeys{{
    {SDL_SCANCODE_KP_7, SDL_SCANCODE_HOME},
    {SDL_SCANCODE_KP_8, SDL_SCANCODE_UP},
    {SDL_SCANCODE_KP_9, SDL_SCANCODE_PAGEUP},
    {SDL_SCANCODE_KP_4, SDL_SCANCODE_LEFT},
    {SDL_SCANCODE_KP_6, SDL_SCANCODE_RIGHT},
    {SDL_SCANCODE_KP_1, SDL_SCANCODE_END},
    {SDL_SCANCODE_KP_2, SDL_SCANCODE_DOWN},
    {SDL_SCANCODE_KP_3, SDL_SCANCODE_PAGEDOWN},
    {SDL_SCANCODE_KP_0, SDL_SCANCODE_INSERT},
    {SDL_SCANCODE_KP_PERIOD, SDL_SCANCODE_DELETE},
}};

bool isModifierKey(SDL_Scancode scancode) {
  return (scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI) ||
         scancode == SDL_SCANCODE_CAPSLOCK || scancode == SDL_SCANCODE_NUMLOCKCLEAR ||
         scancode == SDL_SCANCODE_SCROLLLOCK || scancode == SDL_SCANCODE_MODE;
}

bool isLetterScancode(SDL_Scancode scancode) {
  return scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z;
}

// The letter a key stands for in the user's layout, else the letter at its position.
std::optional<int> letterIndex(const SDL_Keysym& keysym) {
  if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) return keysym.sym - SDLK_a;
  if (isLetterScancode(keysym.scancode)) return keysym.scancode - SDL_SCANCODE_A;
  return std::nullopt;
}

std::optional<PcKey> findExtended(SDL_Scancode scancode) {
  for (const auto& key : extendedKeys) {
    if (key.scancode == scancode) return key.key;
  }
  return std::nullopt;
}

std::optional<SDL_Scancode> keypadCursor(SDL_Scancode scancode) {
  for (const auto& key : keypadCursorKeys) {
    if (key.keypad == scancode) return key.cursor;
  }
  return std::nullopt;
}

TypedKeys one(Key key) {
  return {{key}, HostCommand::none};
}

// The keyboard's inputs of the modern controls.
std::optional<ControlInput> controlInput(const SDL_Keysym& keysym, bool control) {
  switch (keysym.scancode) {
    case SDL_SCANCODE_UP:
      return ControlInput::arrowUp;
    case SDL_SCANCODE_DOWN:
      return ControlInput::arrowDown;
    case SDL_SCANCODE_F10:
      return ControlInput::f10;
    case SDL_SCANCODE_F11:
      return ControlInput::f11;
    default:
      break;
  }
  if (control && letterIndex(keysym) == 'q' - 'a') return ControlInput::ctrlQ;
  return std::nullopt;
}

}  // namespace

TypedKeys typedKeysOf(const ControlAction& action) {
  TypedKeys typed;
  if (action.key) typed.keys.push_back(*action.key);
  switch (action.command) {
    case ControlCommand::quit:
      typed.command = HostCommand::quit;
      break;
    case ControlCommand::toggleFullscreen:
      typed.command = HostCommand::toggleFullscreen;
      break;
    case ControlCommand::none:
      break;
  }
  return typed;
}

std::optional<TypedKeys> KeyTranslator::control(const SDL_KeyboardEvent& event,
                                                bool control) const {
  std::optional<ControlInput> input = controlInput(event.keysym, control);
  if (!input) {
    // The keypad's 8 and 2 in cursor mode; in digit mode their digits come as text anyway.
    const bool numLock = (event.keysym.mod & KMOD_NUM) != 0;
    const bool shift = (event.keysym.mod & KMOD_SHIFT) != 0;
    if (numLock == shift && event.keysym.scancode == SDL_SCANCODE_KP_8) {
      input = ControlInput::keypad8;
    }
    if (numLock == shift && event.keysym.scancode == SDL_SCANCODE_KP_2) {
      input = ControlInput::keypad2;
    }
  }
  if (!input) return std::nullopt;
  const auto action = controlAction(*input, style_);
  if (!action) return std::nullopt;
  TypedKeys typed = typedKeysOf(*action);
  // A held key repeats its digit, but a command happens once a press.
  if (event.repeat && typed.command != HostCommand::none) typed.command = HostCommand::none;
  return typed;
}

TypedKeys KeyTranslator::translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      return keyDown(event.key);
    case SDL_KEYUP:
      dropText_ = false;
      return {};
    case SDL_TEXTINPUT:
      return textInput(event.text);
    default:
      return {};
  }
}

TypedKeys KeyTranslator::keyDown(const SDL_KeyboardEvent& event) {
  const SDL_Keysym& keysym = event.keysym;
  const SDL_Scancode scancode = keysym.scancode;
  if (isModifierKey(scancode)) return {};

  const Uint16 mod = keysym.mod;
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool leftAlt = (mod & KMOD_LALT) != 0;
  // Right Alt is AltGr on many layouts, and Ctrl+Alt stands for it on some: their text counts.
  const bool altGr = (mod & (KMOD_RALT | KMOD_MODE)) != 0 || (ctrl && leftAlt);
  const bool alt = leftAlt && !altGr;
  const bool control = ctrl && !altGr;
  dropText_ = control || alt;

  const bool enter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
  if (enter && (mod & KMOD_ALT) != 0) {
    dropText_ = true;
    return {{}, event.repeat ? HostCommand::none : HostCommand::toggleFullscreen};
  }
  if (scancode == SDL_SCANCODE_PRINTSCREEN) {
    return {{}, event.repeat ? HostCommand::none : HostCommand::saveScreenshot};
  }
  if (scancode == SDL_SCANCODE_PAUSE || keysym.sym == SDLK_PAUSE) {
    return ctrl ? one(Key::breakKey()) : TypedKeys{};
  }
  if (auto typed = this->control(event, control)) {
    dropText_ = true;  // a digit the keypad may also send as text is typed once
    return *typed;
  }

  if (enter) return one(Key::ofCharacter(control ? 10 : 13));
  if (scancode == SDL_SCANCODE_ESCAPE) return one(Key::ofCharacter(27));
  if (scancode == SDL_SCANCODE_BACKSPACE) return one(Key::ofCharacter(control ? 127 : 8));
  if (scancode == SDL_SCANCODE_TAB)
    return shift ? one(Key::extended(shiftTabScanCode)) : one(Key::ofCharacter(9));

  SDL_Scancode cursor = scancode;
  if (auto keypad = keypadCursor(scancode)) {
    // Shift turns Num Lock around for the keypad, as on the PC.
    const bool numLock = (mod & KMOD_NUM) != 0;
    if (numLock == shift) {
      cursor = *keypad;
    } else {
      return {};  // its digit comes as text
    }
  }
  if (const auto key = findExtended(cursor)) {
    const ExtendedCodes codes = extendedCodes(*key);
    return one(Key::extended(alt       ? codes.alt
                             : control ? codes.ctrl
                             : shift   ? codes.shift
                                       : codes.plain));
  }

  if (control) {
    if (auto letter = letterIndex(keysym)) {
      return one(Key::ofCharacter(static_cast<std::uint8_t>(*letter + 1)));
    }
    if (keysym.sym == SDLK_2) return one(Key::extended(ctrlTwoScanCode));
    // SDL's key codes of these keys are their characters.
    if (auto code = controlCodeOf(static_cast<char32_t>(keysym.sym))) {
      return one(Key::ofCharacter(*code));
    }
    return {};
  }
  if (alt) {
    if (auto letter = letterIndex(keysym)) return one(Key::extended(letterScanCode(*letter)));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
      return one(Key::extended(altDigitScanCode(scancode - SDL_SCANCODE_1)));
    }
    if (scancode == SDL_SCANCODE_MINUS) return one(Key::extended(altMinusScanCode));
    if (scancode == SDL_SCANCODE_EQUALS) return one(Key::extended(altEqualsScanCode));
    return {};
  }
  return {};  // a character key: its character comes as text
}

TypedKeys KeyTranslator::textInput(const SDL_TextInputEvent& event) const {
  if (dropText_) return {};
  TypedKeys typed;
  for (char32_t character : decodeUtf8(event.text)) {
    if (auto code = pcCharacter(character)) typed.keys.push_back(Key::ofCharacter(*code));
  }
  return typed;
}

}  // namespace kestrum
