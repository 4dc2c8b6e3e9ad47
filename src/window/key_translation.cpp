// The table from SDL's keys to PC key codes: characters, control codes and extended keys.
#include "window/key_translation.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrum {
namespace {

// The upper half of code page 437, the PC's character set, from 0x80 on.
constexpr std::u32string_view upperCodePage =
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
static_assert(upperCodePage.size() == 128);

// The scan codes of the letter keys, A to Z.
constexpr std::array<std::uint8_t, 26> letterScanCodes{
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// Keys with no character: the scan code alone, with Shift, with Ctrl, with Alt.
struct ExtendedKey {
  SDL_Scancode scancode;
  std::uint8_t plain, shift, ctrl, alt;
};
constexpr std::array<ExtendedKey, 22> extendedKeys{{
    {SDL_SCANCODE_F1, 0x3B, 0x54, 0x5E, 0x68},     {SDL_SCANCODE_F2, 0x3C, 0x55, 0x5F, 0x69},
    {SDL_SCANCODE_F3, 0x3D, 0x56, 0x60, 0x6A},     {SDL_SCANCODE_F4, 0x3E, 0x57, 0x61, 0x6B},
    {SDL_SCANCODE_F5, 0x3F, 0x58, 0x62, 0x6C},     {SDL_SCANCODE_F6, 0x40, 0x59, 0x63, 0x6D},
    {SDL_SCANCODE_F7, 0x41, 0x5A, 0x64, 0x6E},     {SDL_SCANCODE_F8, 0x42, 0x5B, 0x65, 0x6F},
    {SDL_SCANCODE_F9, 0x43, 0x5C, 0x66, 0x70},     {SDL_SCANCODE_F10, 0x44, 0x5D, 0x67, 0x71},
    {SDL_SCANCODE_F11, 0x85, 0x87, 0x89, 0x8B},    {SDL_SCANCODE_F12, 0x86, 0x88, 0x8A, 0x8C},
    {SDL_SCANCODE_UP, 0x48, 0x48, 0x8D, 0x98},     {SDL_SCANCODE_DOWN, 0x50, 0x50, 0x91, 0xA0},
    {SDL_SCANCODE_LEFT, 0x4B, 0x4B, 0x73, 0x9B},   {SDL_SCANCODE_RIGHT, 0x4D, 0x4D, 0x74, 0x9D},
    {SDL_SCANCODE_HOME, 0x47, 0x47, 0x77, 0x97},   {SDL_SCANCODE_END, 0x4F, 0x4F, 0x75, 0x9F},
    {SDL_SCANCODE_PAGEUP, 0x49, 0x49, 0x84, 0x99}, {SDL_SCANCODE_PAGEDOWN, 0x51, 0x51, 0x76, 0xA1},
    {SDL_SCANCODE_INSERT, 0x52, 0x52, 0x92, 0xA2}, {SDL_SCANCODE_DELETE, 0x53, 0x53, 0x93, 0xA3},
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

// Control codes of the keys that have one besides the letters.
struct ControlKey {
  SDL_Keycode key;
  std::uint8_t code;
};
constexpr std::array<ControlKey, 6> controlKeys{{
    {SDLK_LEFTBRACKET, 27},
    {SDLK_BACKSLASH, 28},
    {SDLK_RIGHTBRACKET, 29},
    {SDLK_6, 30},
    {SDLK_MINUS, 31},
    {SDLK_SPACE, 32},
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

const ExtendedKey* findExtended(SDL_Scancode scancode) {
  for (const auto& key : extendedKeys) {
    if (key.scancode == scancode) return &key;
  }
  return nullptr;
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

// Decodes UTF-8, skipping bytes that do not form a character.
std::vector<char32_t> decodeUtf8(std::string_view text) {
  std::vector<char32_t> characters;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
    if (length == 0 || i + length > text.size()) {
      ++i;
      continue;
    }
    char32_t character = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = true;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = valid && (next & 0xC0) == 0x80;
      character = (character << 6) | (next & 0x3F);
    }
    if (!valid) {
      ++i;
      continue;
    }
    characters.push_back(character);
    i += static_cast<std::size_t>(length);
  }
  return characters;
}

// The PC's character code of a character, if it has one.
std::optional<std::uint8_t> pcCharacter(char32_t character) {
  if (character >= 0x20 && character < 0x7F) return static_cast<std::uint8_t>(character);
  const auto at = upperCodePage.find(character);
  if (at == std::u32string_view::npos) return std::nullopt;
  return static_cast<std::uint8_t>(0x80 + at);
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
    return shift ? one(Key::extended(0x0F)) : one(Key::ofCharacter(9));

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
  if (const ExtendedKey* key = findExtended(cursor)) {
    return one(Key::extended(alt       ? key->alt
                             : control ? key->ctrl
                             : shift   ? key->shift
                                       : key->plain));
  }

  if (control) {
    if (auto letter = letterIndex(keysym)) {
      return one(Key::ofCharacter(static_cast<std::uint8_t>(*letter + 1)));
    }
    if (keysym.sym == SDLK_2) return one(Key::extended(0x03));
    for (const auto& key : controlKeys) {
      if (key.key == keysym.sym) return one(Key::ofCharacter(key.code));
    }
    return {};
  }
  if (alt) {
    if (auto letter = letterIndex(keysym)) return one(Key::extended(letterScanCodes[*letter]));
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) {
      return one(Key::extended(static_cast<std::uint8_t>(0x78 + (scancode - SDL_SCANCODE_1))));
    }
    if (scancode == SDL_SCANCODE_MINUS) return one(Key::extended(0x82));
    if (scancode == SDL_SCANCODE_EQUALS) return one(Key::extended(0x83));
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
