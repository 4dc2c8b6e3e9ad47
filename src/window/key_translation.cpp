// SDL's keys by their place, as the controls name them.
#include "window/key_translation.h"

#include <array>
#include <optional>

#include "app/pc_keyboard.h"

namespace kestrum {
namespace {

// Turns SDL's key and text events into the keys the game receives. A key event is first described
// as a KeyPress, with its place, letter, digit, character and modifiers, and translateKeyPress
// decides what that types. Text input is decoded from UTF-8 and typed character by character. The
// two paths share dropText_, which a key press sets and the text after it reads, so events have to
// be translated in the order SDL gives them.
struct PlacedKey {
  SDL_Scancode scancode;
  KeyPlace place;
};
// The size has to match the rows: a spare element would be all zero and so match
// SDL_SCANCODE_UNKNOWN. A scancode without a row, such as that of keypad 5, becomes
// KeyPlace::character.
constexpr std::array<PlacedKey, 44> placedKeys{{
    {SDL_SCANCODE_F1, KeyPlace::f1},
    {SDL_SCANCODE_F2, KeyPlace::f2},
    {SDL_SCANCODE_F3, KeyPlace::f3},
    {SDL_SCANCODE_F4, KeyPlace::f4},
    {SDL_SCANCODE_F5, KeyPlace::f5},
    {SDL_SCANCODE_F6, KeyPlace::f6},
    {SDL_SCANCODE_F7, KeyPlace::f7},
    {SDL_SCANCODE_F8, KeyPlace::f8},
    {SDL_SCANCODE_F9, KeyPlace::f9},
    {SDL_SCANCODE_F10, KeyPlace::f10},
    {SDL_SCANCODE_F11, KeyPlace::f11},
    {SDL_SCANCODE_F12, KeyPlace::f12},
    {SDL_SCANCODE_UP, KeyPlace::up},
    {SDL_SCANCODE_DOWN, KeyPlace::down},
    {SDL_SCANCODE_LEFT, KeyPlace::left},
    {SDL_SCANCODE_RIGHT, KeyPlace::right},
    {SDL_SCANCODE_HOME, KeyPlace::home},
    {SDL_SCANCODE_END, KeyPlace::end},
    {SDL_SCANCODE_PAGEUP, KeyPlace::pageUp},
    {SDL_SCANCODE_PAGEDOWN, KeyPlace::pageDown},
    {SDL_SCANCODE_INSERT, KeyPlace::insert},
    {SDL_SCANCODE_DELETE, KeyPlace::del},
    {SDL_SCANCODE_KP_0, KeyPlace::keypad0},
    {SDL_SCANCODE_KP_1, KeyPlace::keypad1},
    {SDL_SCANCODE_KP_2, KeyPlace::keypad2},
    {SDL_SCANCODE_KP_3, KeyPlace::keypad3},
    {SDL_SCANCODE_KP_4, KeyPlace::keypad4},
    {SDL_SCANCODE_KP_6, KeyPlace::keypad6},
    {SDL_SCANCODE_KP_7, KeyPlace::keypad7},
    {SDL_SCANCODE_KP_8, KeyPlace::keypad8},
    {SDL_SCANCODE_KP_9, KeyPlace::keypad9},
    {SDL_SCANCODE_KP_PERIOD, KeyPlace::keypadPeriod},
    {SDL_SCANCODE_RETURN, KeyPlace::enter},
    {SDL_SCANCODE_KP_ENTER, KeyPlace::enter},
    {SDL_SCANCODE_ESCAPE, KeyPlace::escape},
    {SDL_SCANCODE_BACKSPACE, KeyPlace::backspace},
    {SDL_SCANCODE_TAB, KeyPlace::tab},
    {SDL_SCANCODE_SPACE, KeyPlace::space},
    {SDL_SCANCODE_MINUS, KeyPlace::minus},
    {SDL_SCANCODE_EQUALS, KeyPlace::equals},
    {SDL_SCANCODE_PRINTSCREEN, KeyPlace::printScreen},
    {SDL_SCANCODE_PAUSE, KeyPlace::pause},
    {SDL_SCANCODE_CAPSLOCK, KeyPlace::modifier},
    {SDL_SCANCODE_NUMLOCKCLEAR, KeyPlace::modifier},
}};

KeyPlace placeOf(const SDL_Keysym& keysym) {
  const SDL_Scancode scancode = keysym.scancode;
  // SDL numbers the left and right Ctrl, Shift, Alt and GUI keys without a gap, so one range
  // covers all eight.
  if ((scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI) ||
      scancode == SDL_SCANCODE_SCROLLLOCK || scancode == SDL_SCANCODE_MODE) {
    return KeyPlace::modifier;
  }
  // Asked before the table, so that a key the layout makes Pause counts as Pause wherever it sits.
  if (keysym.sym == SDLK_PAUSE) return KeyPlace::pause;
  for (const auto& key : placedKeys) {
    if (key.scancode == scancode) return key.place;
  }
  return KeyPlace::character;
}

// The letter a key stands for in the user's layout, else the letter at its position.
std::optional<int> letterIndex(const SDL_Keysym& keysym) {
  if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z) return keysym.sym - SDLK_a;
  // Reached when the layout gives no letter from a to z: on a Russian layout the key at the place
  // of A has a Cyrillic code and still gives 0.
  if (keysym.scancode >= SDL_SCANCODE_A && keysym.scancode <= SDL_SCANCODE_Z) {
    return keysym.scancode - SDL_SCANCODE_A;
  }
  return std::nullopt;
}

}  // namespace

// One press can carry several readings at once, and the choice between them is left to
// translateKeyPress: on a US layout the 1 key has the place `character`, the digit 0 and the
// character '1'.
KeyPress keyPressOf(const SDL_KeyboardEvent& event) {
  const SDL_Keysym& keysym = event.keysym;
  const Uint16 mod = keysym.mod;
  KeyPress press;
  press.place = placeOf(keysym);
  press.letter = letterIndex(keysym);
  // SDL numbers this row from 1 to 9 and then 0, so the 1 key gives 0 and the 0 key gives 9.
  if (keysym.scancode >= SDL_SCANCODE_1 && keysym.scancode <= SDL_SCANCODE_0) {
    press.digit = keysym.scancode - SDL_SCANCODE_1;
  }
  // SDL's key codes of the keys that stand for a character are that character.
  if ((keysym.sym & SDLK_SCANCODE_MASK) == 0) press.character = static_cast<char32_t>(keysym.sym);
  press.shift = (mod & KMOD_SHIFT) != 0;
  press.ctrl = (mod & KMOD_CTRL) != 0;
  press.alt = (mod & KMOD_ALT) != 0;
  // Right Alt is AltGr on many layouts, and Ctrl+Alt stands for it on some: their text counts.
  press.altGr = (mod & (KMOD_RALT | KMOD_MODE)) != 0 || (press.ctrl && (mod & KMOD_LALT) != 0);
  // Shift turns Num Lock around for the keypad, as on the PC.
  press.keypadDigits = ((mod & KMOD_NUM) != 0) != press.shift;
  press.repeat = event.repeat != 0;
  return press;
}

TypedKeys KeyTranslator::translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN: {
      TypedKeys typed = translateKeyPress(keyPressOf(event.key), style_, clipKey_, screenshotKey_);
      // A modifier alone leaves the text of the key before it as it was.
      if (placeOf(event.key.keysym) != KeyPlace::modifier) dropText_ = typed.dropsText;
      return typed;
    }
    case SDL_KEYUP:
      // The release of any key, a modifier included, ends the dropping, so text that arrives with
      // no new key press before it is typed.
      dropText_ = false;
      return {};
    case SDL_TEXTINPUT:
      return textInput(event.text);
    default:
      return {};
  }
}

TypedKeys KeyTranslator::textInput(const SDL_TextInputEvent& event) const {
  if (dropText_) return {};
  TypedKeys typed;
  // One event can hold several characters, as when a dead key does not combine with the next
  // letter. Those without a PC code are left out and the rest still typed.
  for (char32_t character : decodeUtf8(event.text)) {
    if (auto code = pcCharacter(character)) typed.keys.push_back(Key::ofCharacter(*code));
  }
  return typed;
}

}  // namespace kestrum
