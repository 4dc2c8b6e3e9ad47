// From a key press to the PC keyboard's codes and the host's commands, for every host.
#include "app/controls_keyboard.h"

#include <array>
#include <cstdint>

#include "app/pc_keyboard.h"

namespace kestrum {
namespace {

// The keys with no character, by their place on the keyboard.
struct ExtendedKey {
  KeyPlace place;
  PcKey key;
};
constexpr std::array<ExtendedKey, 22> extendedKeys{{
    {KeyPlace::f1, PcKey::f1},         {KeyPlace::f2, PcKey::f2},
    {KeyPlace::f3, PcKey::f3},         {KeyPlace::f4, PcKey::f4},
    {KeyPlace::f5, PcKey::f5},         {KeyPlace::f6, PcKey::f6},
    {KeyPlace::f7, PcKey::f7},         {KeyPlace::f8, PcKey::f8},
    {KeyPlace::f9, PcKey::f9},         {KeyPlace::f10, PcKey::f10},
    {KeyPlace::f11, PcKey::f11},       {KeyPlace::f12, PcKey::f12},
    {KeyPlace::up, PcKey::up},         {KeyPlace::down, PcKey::down},
    {KeyPlace::left, PcKey::left},     {KeyPlace::right, PcKey::right},
    {KeyPlace::home, PcKey::home},     {KeyPlace::end, PcKey::end},
    {KeyPlace::pageUp, PcKey::pageUp}, {KeyPlace::pageDown, PcKey::pageDown},
    {KeyPlace::insert, PcKey::insert}, {KeyPlace::del, PcKey::del},
}};

// Without its digits the keypad is a second set of cursor keys.
struct KeypadKey {
  KeyPlace keypad;
  PcKey cursor;
};
constexpr std::array<KeypadKey, 10> keypadCursorKeys{{
    {KeyPlace::keypad7, PcKey::home},
    {KeyPlace::keypad8, PcKey::up},
    {KeyPlace::keypad9, PcKey::pageUp},
    {KeyPlace::keypad4, PcKey::left},
    {KeyPlace::keypad6, PcKey::right},
    {KeyPlace::keypad1, PcKey::end},
    {KeyPlace::keypad2, PcKey::down},
    {KeyPlace::keypad3, PcKey::pageDown},
    {KeyPlace::keypad0, PcKey::insert},
    {KeyPlace::keypadPeriod, PcKey::del},
}};

std::optional<PcKey> extendedKey(KeyPlace place) {
  for (const auto& row : extendedKeys) {
    if (row.place == place) return row.key;
  }
  return std::nullopt;
}

std::optional<PcKey> keypadCursor(KeyPlace place) {
  for (const auto& row : keypadCursorKeys) {
    if (row.keypad == place) return row.cursor;
  }
  return std::nullopt;
}

// The keyboard's inputs of the modern controls.
std::optional<ControlInput> controlInput(const KeyPress& press, bool control, KeyStyle style,
                                         std::optional<KeyPlace> clipKey,
                                         std::optional<KeyPlace> screenshotKey) {
  const bool isClip = clipKey && press.place == *clipKey;
  const bool isScreenshot = screenshotKey && press.place == *screenshotKey;
  // A key named for both makes clips in the modern style, where clips are made, so that an
  // old "clip-key = f12" keeps working.
  if (isClip && (style == KeyStyle::modern || !isScreenshot)) return ControlInput::clipKey;
  if (isScreenshot) return ControlInput::screenshotKey;
  switch (press.place) {
    case KeyPlace::enter:
      if (press.alt) return ControlInput::altEnter;
      break;
    case KeyPlace::printScreen:
      return ControlInput::printScreen;
    case KeyPlace::up:
      return ControlInput::arrowUp;
    case KeyPlace::down:
      return ControlInput::arrowDown;
    case KeyPlace::f10:
      return ControlInput::f10;
    case KeyPlace::f11:
      return ControlInput::f11;
    case KeyPlace::pause:
      if (!press.ctrl) return ControlInput::pauseKey;
      break;
    // The keypad's 8 and 2 as cursor keys; as digits they type their digits anyway.
    case KeyPlace::keypad8:
      if (!press.keypadDigits) return ControlInput::keypad8;
      break;
    case KeyPlace::keypad2:
      if (!press.keypadDigits) return ControlInput::keypad2;
      break;
    default:
      break;
  }
  if (control && press.letter == 'q' - 'a') return ControlInput::ctrlQ;
  const bool plain = !press.ctrl && !press.alt;
  if (press.place == KeyPlace::escape && plain) return ControlInput::escape;
  if (press.place == KeyPlace::character && plain && press.letter == 'y' - 'a') {
    return ControlInput::letterY;
  }
  if (press.place == KeyPlace::character && plain && press.letter == 'p' - 'a') {
    return ControlInput::letterP;
  }
  return std::nullopt;
}

TypedKeys one(Key key, bool dropsText) {
  return {{key}, ControlCommand::none, dropsText};
}

}  // namespace

TypedKeys typedKeysOf(const ControlAction& action) {
  TypedKeys typed;
  if (action.key) typed.keys.push_back(*action.key);
  typed.command = action.command;
  return typed;
}

TypedKeys translateKeyPress(const KeyPress& press, KeyStyle style, std::optional<KeyPlace> clipKey,
                            std::optional<KeyPlace> screenshotKey) {
  if (press.place == KeyPlace::modifier) return {};
  const bool control = press.ctrl && !press.altGr;
  const bool alt = press.alt && !press.altGr;
  const bool drops = control || alt;

  const bool enter = press.place == KeyPlace::enter;
  if (press.place == KeyPlace::pause && press.ctrl) return one(Key::breakKey(), drops);
  if (const auto input = controlInput(press, control, style, clipKey, screenshotKey)) {
    if (const auto action = controlAction(*input, style)) {
      TypedKeys typed = typedKeysOf(*action);
      if (press.repeat) typed.command = ControlCommand::none;
      // A digit the keypad, or the letter Y, may also send as text is typed once; PrintScreen
      // and the screenshot key send none.
      typed.dropsText =
          (*input != ControlInput::printScreen && *input != ControlInput::screenshotKey) || drops;
      return typed;
    }
  }

  if (press.place == KeyPlace::pause) return {};  // the classic style's Pause types nothing
  if (enter) return one(Key::ofCharacter(control ? 10 : 13), drops);
  if (press.place == KeyPlace::escape) return one(Key::ofCharacter(27), drops);
  if (press.place == KeyPlace::backspace) return one(Key::ofCharacter(control ? 127 : 8), drops);
  if (press.place == KeyPlace::tab) {
    return press.shift ? one(Key::extended(shiftTabScanCode), drops)
                       : one(Key::ofCharacter(9), drops);
  }

  const KeyPlace place = press.place;
  std::optional<PcKey> key = extendedKey(place);
  if (const auto cursor = keypadCursor(place)) {
    // With its digits the keypad types them as characters, and nothing with Ctrl or Alt.
    if (press.keypadDigits && (control || alt)) return {{}, ControlCommand::none, drops};
    if (!press.keypadDigits) key = cursor;
  }
  if (key) {
    const ExtendedCodes codes = extendedCodes(*key);
    return one(Key::extended(alt           ? codes.alt
                             : control     ? codes.ctrl
                             : press.shift ? codes.shift
                                           : codes.plain),
               drops);
  }

  if (control) {
    if (press.letter)
      return one(Key::ofCharacter(static_cast<std::uint8_t>(*press.letter + 1)), drops);
    if (press.character == U'2') return one(Key::extended(ctrlTwoScanCode), drops);
    if (press.character) {
      if (auto code = controlCodeOf(*press.character)) return one(Key::ofCharacter(*code), drops);
    }
    if (place == KeyPlace::space) return one(Key::ofCharacter(32), drops);
    return {{}, ControlCommand::none, drops};
  }
  if (alt) {
    if (press.letter) return one(Key::extended(letterScanCode(*press.letter)), drops);
    if (press.digit) return one(Key::extended(altDigitScanCode(*press.digit)), drops);
    if (place == KeyPlace::minus) return one(Key::extended(altMinusScanCode), drops);
    if (place == KeyPlace::equals) return one(Key::extended(altEqualsScanCode), drops);
    return {{}, ControlCommand::none, drops};
  }
  if (press.typed) {
    if (auto code = pcCharacter(*press.typed)) return one(Key::ofCharacter(*code), false);
  }
  return {};  // a character that comes as text, a dead key, or one the PC does not have
}

}  // namespace kestrum
