// Key events and text from the window, as the keys that reach the keyboard queue.
#include "window/key_translation.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace kestrum {

// Found by the test framework next to the type it prints.
static void PrintTo(ControlCommand command, std::ostream* out) {
  *out << (command == ControlCommand::toggleFullscreen ? "toggle fullscreen"
           : command == ControlCommand::saveScreenshot ? "save screenshot"
           : command == ControlCommand::quit           ? "quit"
                                                       : "none");
}

namespace {

// Builds the event as the window system would deliver it, so a case needs no window. The modifiers
// travel in the event itself: a case that wants Ctrl held must pass it with that key press,
// because no earlier Ctrl event is implied.
SDL_Event keyDown(SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE,
                  bool repeat = false) {
  // The empty braces zero the whole union, so fields that no case sets have the same value on
  // every run.
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  // A non-zero repeat marks the presses that a held key keeps sending. Cursor keys repeat in both
  // tables, while the window's commands must come once for each real press.
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = mod;
  return event;
}

// Starts from a press of the same key and then overwrites type and state, so those two lines must
// come after the copy. The release carries no modifiers and is not a repeat.
SDL_Event keyUp(SDL_Scancode scancode, SDL_Keycode sym) {
  SDL_Event event = keyDown(scancode, sym);
  event.type = SDL_KEYUP;
  event.key.state = SDL_RELEASED;
  return event;
}

// Stands for the text that follows a key press once the keyboard layout has been applied, in
// UTF-8. A case lists it after its key event, in the order the translator is to see them.
SDL_Event text(const std::string& utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // std::string::copy writes no terminating zero. It comes from the zeroed event, and the minus
  // one keeps the last byte free for it; longer text is cut there, possibly inside a UTF-8
  // character.
  utf8.copy(event.text.text, sizeof event.text.text - 1);
  return event;
}

// The code is a byte of the PC's character set, not Unicode: é arrives as two UTF-8 bytes and is
// expected as the single code 0x82.
Key ch(std::uint8_t code) {
  return Key::ofCharacter(code);
}
// For keys that give code 0 and a scan code. The number depends on the modifiers too: F1 is 59
// alone, but 0x54 with Shift.
Key ext(std::uint8_t scan) {
  return Key::extended(scan);
}

// One row of a table: events fed in order to one translator, and everything that must come out.
// Keys and commands are collected in separate lists, so a case fixes the order within each list
// but not between the two.
struct Case {
  // Also the source of the test's name through caseName, so it must stay distinct within its table
  // after punctuation is removed.
  const char* name;
  std::vector<SDL_Event> events;
  std::vector<Key> keys;
  // Empty by default, so a row that leaves it out still demands that no event gave a command.
  std::vector<ControlCommand> commands = {};
};

// Makes a failing case show its name instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

// Both suites run through here and differ only in the style. One translator serves all events of a
// case, since what a text event means can depend on the key before it: after Ctrl+1 the text "1"
// is dropped, but after Ctrl+C is released the text "x" counts. A new translator for each case
// keeps such state from leaking into the next.
void expectTranslation(const Case& c, KeyStyle style) {
  KeyTranslator translator(style);
  std::vector<Key> keys;
  std::vector<ControlCommand> commands;
  for (const SDL_Event& event : c.events) {
    const TypedKeys typed = translator.translate(event);
    // An event may give no key, one or several: the text "ab" appends two, a release none.
    keys.insert(keys.end(), typed.keys.begin(), typed.keys.end());
    // Most events carry no command; leaving out none keeps the expected lists short.
    if (typed.command != ControlCommand::none) commands.push_back(typed.command);
  }
  // Whole lists are compared, so a key typed twice, once from the key event and once from its
  // text, fails just as a missing one does. The commands are checked even when the keys differ.
  EXPECT_EQ(keys, c.keys);
  EXPECT_EQ(commands, c.commands);
}

// The classic style: every key as the old machine's keyboard gave it.
class KeyTranslation : public ::testing::TestWithParam<Case> {};

TEST_P(KeyTranslation, GivesThePcKeys) {
  expectTranslation(GetParam(), KeyStyle::classic);
}

// A fixture of its own, so that this style gets its own table and its cases do not also run in the
// classic one.
class ModernControls : public ::testing::TestWithParam<Case> {};

TEST_P(ModernControls, ArrowsAndKeypadTypeTheDigitsAndTheWindowKeepsItsKeys) {
  expectTranslation(GetParam(), KeyStyle::modern);
}

// These name the left-hand keys only. Cases about the right-hand keys write KMOD_RCTRL or
// KMOD_RALT out, because right Alt behaves differently: with Q it lets the layout's "@" through,
// though with Enter it still toggles fullscreen.
constexpr Uint16 ctrl = KMOD_LCTRL;
constexpr Uint16 shift = KMOD_LSHIFT;
constexpr Uint16 alt = KMOD_LALT;
constexpr auto toggle = ControlCommand::toggleFullscreen;
constexpr auto shot = ControlCommand::saveScreenshot;

// Each row gives name, events, keys and, where expected, commands. Control codes count from A as
// 1: the layout's Z gives 26 although it sits at the Y position. The keycode 0x439 is no Latin
// letter, so the position Q decides and gives 17.
const Case cases[] = {
    // Characters come from the text the layout makes, once, not also from the key event.
    {"digit row 8", {keyDown(SDL_SCANCODE_8, SDLK_8), text("8")}, {ch('8')}},
    {"keypad 2 with Num Lock on",
     {keyDown(SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NUM), text("2")},
     {ch('2')}},
    {"keypad 8 with Num Lock off is the up arrow",
     {keyDown(SDL_SCANCODE_KP_8, SDLK_KP_8)},
     {ext(72)}},
    {"Shift with Num Lock on gives the keypad's arrow",
     {keyDown(SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NUM | shift)},
     {ext(80)}},
    {"Shift with Num Lock off gives the keypad's digit",
     {keyDown(SDL_SCANCODE_KP_8, SDLK_KP_8, shift), text("8")},
     {ch('8')}},
    {"Shift makes J", {keyDown(SDL_SCANCODE_J, SDLK_j, shift), text("J")}, {ch('J')}},
    {"Caps Lock makes N", {keyDown(SDL_SCANCODE_N, SDLK_n, KMOD_CAPS), text("N")}, {ch('N')}},
    {"the layout's letter, not the key's position",
     {keyDown(SDL_SCANCODE_Y, SDLK_z), text("z")},
     {ch('z')}},
    {"a composed character in the PC's character set", {text("é")}, {ch(0x82)}},
    {"German sharp s", {text("ß")}, {ch(0xE1)}},
    {"a character the PC does not have", {text("€")}, {}},
    {"text of several characters", {text("ab")}, {ch('a'), ch('b')}},
    {"space", {keyDown(SDL_SCANCODE_SPACE, SDLK_SPACE), text(" ")}, {ch(32)}},

    {"Enter", {keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN)}, {ch(13)}},
    {"keypad Enter", {keyDown(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER)}, {ch(13)}},
    {"Ctrl+Enter", {keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, ctrl)}, {ch(10)}},
    {"Esc", {keyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)}, {ch(27)}},
    {"Backspace", {keyDown(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)}, {ch(8)}},
    {"Ctrl+Backspace", {keyDown(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, ctrl)}, {ch(127)}},
    {"Tab", {keyDown(SDL_SCANCODE_TAB, SDLK_TAB)}, {ch(9)}},
    {"Shift+Tab", {keyDown(SDL_SCANCODE_TAB, SDLK_TAB, shift)}, {ext(0x0F)}},

    // Ctrl with a letter is its control code; the text that may follow is not a second key.
    {"Ctrl+C is 3", {keyDown(SDL_SCANCODE_C, SDLK_c, ctrl), text("c")}, {ch(3)}},
    {"Ctrl+A is 1", {keyDown(SDL_SCANCODE_A, SDLK_a, KMOD_RCTRL)}, {ch(1)}},
    {"Ctrl with the layout's Z", {keyDown(SDL_SCANCODE_Y, SDLK_z, ctrl)}, {ch(26)}},
    {"Ctrl with a letter of another alphabet uses the key's position",
     {keyDown(SDL_SCANCODE_Q, 0x439, ctrl), text("й")},
     {ch(17)}},
    {"Ctrl+left bracket is Esc",
     {keyDown(SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, ctrl)},
     {ch(27)}},
    {"Ctrl+2 is code 0 and scan code 3", {keyDown(SDL_SCANCODE_2, SDLK_2, ctrl)}, {ext(3)}},
    {"Ctrl+1 is no key, and its text is dropped",
     {keyDown(SDL_SCANCODE_1, SDLK_1, ctrl), text("1")},
     {}},
    {"text after the key is let go counts again",
     {keyDown(SDL_SCANCODE_C, SDLK_c, ctrl), keyUp(SDL_SCANCODE_C, SDLK_c), text("x")},
     {ch(3), ch('x')}},

    // Keys without a character: code 0 and the PC scan code.
    {"cursor keys",
     {keyDown(SDL_SCANCODE_UP, SDLK_UP), keyDown(SDL_SCANCODE_DOWN, SDLK_DOWN),
      keyDown(SDL_SCANCODE_LEFT, SDLK_LEFT), keyDown(SDL_SCANCODE_RIGHT, SDLK_RIGHT)},
     {ext(72), ext(80), ext(75), ext(77)}},
    {"Home End PgUp PgDn Ins Del",
     {keyDown(SDL_SCANCODE_HOME, SDLK_HOME), keyDown(SDL_SCANCODE_END, SDLK_END),
      keyDown(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP), keyDown(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN),
      keyDown(SDL_SCANCODE_INSERT, SDLK_INSERT), keyDown(SDL_SCANCODE_DELETE, SDLK_DELETE)},
     {ext(71), ext(79), ext(73), ext(81), ext(82), ext(83)}},
    {"Delete's text is no second key",
     {keyDown(SDL_SCANCODE_DELETE, SDLK_DELETE), text("\x7f")},
     {ext(83)}},
    // F11 stays the window's fullscreen key and F12 its second screenshot key in this style too.
    {"function keys, F11 and F12 the window's",
     {keyDown(SDL_SCANCODE_F1, SDLK_F1), keyDown(SDL_SCANCODE_F10, SDLK_F10),
      keyDown(SDL_SCANCODE_F11, SDLK_F11), keyDown(SDL_SCANCODE_F12, SDLK_F12)},
     {ext(59), ext(68)},
     {toggle, ControlCommand::saveScreenshot}},
    {"Y types its letter", {keyDown(SDL_SCANCODE_Y, SDLK_y), text("y")}, {ch('y')}},
    {"F1 with Shift, Ctrl and Alt",
     {keyDown(SDL_SCANCODE_F1, SDLK_F1, shift), keyDown(SDL_SCANCODE_F1, SDLK_F1, ctrl),
      keyDown(SDL_SCANCODE_F1, SDLK_F1, alt)},
     {ext(0x54), ext(0x5E), ext(0x68)}},
    {"Ctrl+Left", {keyDown(SDL_SCANCODE_LEFT, SDLK_LEFT, ctrl)}, {ext(0x73)}},
    {"a held key repeats",
     {keyDown(SDL_SCANCODE_UP, SDLK_UP), keyDown(SDL_SCANCODE_UP, SDLK_UP, 0, true),
      keyDown(SDL_SCANCODE_UP, SDLK_UP, 0, true)},
     {ext(72), ext(72), ext(72)}},

    // Alt with a letter or digit.
    {"Alt+X", {keyDown(SDL_SCANCODE_X, SDLK_x, alt), text("x")}, {ext(0x2D)}},
    {"Alt+Q and Alt+M",
     {keyDown(SDL_SCANCODE_Q, SDLK_q, alt), keyDown(SDL_SCANCODE_M, SDLK_m, alt)},
     {ext(0x10), ext(0x32)}},
    {"Alt with digits, minus and equals",
     {keyDown(SDL_SCANCODE_1, SDLK_1, alt), keyDown(SDL_SCANCODE_0, SDLK_0, alt),
      keyDown(SDL_SCANCODE_MINUS, SDLK_MINUS, alt), keyDown(SDL_SCANCODE_EQUALS, SDLK_EQUALS, alt)},
     {ext(0x78), ext(0x81), ext(0x82), ext(0x83)}},
    {"AltGr's character is typed",
     {keyDown(SDL_SCANCODE_Q, SDLK_q, KMOD_RALT), text("@")},
     {ch('@')}},

    // Break is a key that the poll drops; Pause alone is nothing.
    {"Ctrl+Pause is Break", {keyDown(SDL_SCANCODE_PAUSE, SDLK_PAUSE, ctrl)}, {Key::breakKey()}},
    {"Pause", {keyDown(SDL_SCANCODE_PAUSE, SDLK_PAUSE)}, {}},

    // The host's own keys.
    {"Alt+Enter toggles fullscreen",
     {keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, alt)},
     {},
     {toggle}},
    {"right Alt+Enter too", {keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_RALT)}, {}, {toggle}},
    {"Alt+keypad Enter too", {keyDown(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, alt)}, {}, {toggle}},
    {"a held Alt+Enter toggles once",
     {keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, alt),
      keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, alt, true),
      keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, alt, true)},
     {},
     {toggle}},
    {"PrintScreen saves a screenshot, once while held",
     {keyDown(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN),
      keyDown(SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, 0, true)},
     {},
     {shot}},

    {"modifiers alone",
     {keyDown(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, shift),
      keyDown(SDL_SCANCODE_LCTRL, SDLK_LCTRL, ctrl), keyDown(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK)},
     {}},
    {"a modifier pressed in between keeps Ctrl's text dropped",
     {keyDown(SDL_SCANCODE_1, SDLK_1, ctrl),
      keyDown(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, ctrl | shift), text("!")},
     {}},
    {"releasing a key is no key", {keyUp(SDL_SCANCODE_A, SDLK_a)}, {}},
};

// The test framework accepts only letters, digits and underscores in these names, and no
// duplicates within a suite. "Ctrl+C is 3" becomes Ctrl_C_is_3. Two names that differ only in
// punctuation, or in a space against a plus, would collide.
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* c = info.param.name; *c != 0; ++c) {
    // The cast is needed because isalnum is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    // Neither character passes isalnum, so each input character adds at most one to the name.
    if (*c == ' ' || *c == '+') name += '_';
  }
  return name;
}

// Both suites can use the prefix Table because the suite name follows it in the full test name.
INSTANTIATE_TEST_SUITE_P(Table, KeyTranslation, ::testing::ValuesIn(cases), caseName);

constexpr auto quit = ControlCommand::quit;
// Num Lock is a modifier bit like the others, so a keypad event without it means Num Lock is off.
constexpr Uint16 numLock = KMOD_NUM;

// The same form of table for the modern style. Y must give a capital J with or without Shift, and
// it is found by the layout's letter: position Z with keycode y gives J, while position Y with
// keycode z stays z. A key taken by the window gives a command and no key, and the text "q" after
// Ctrl+Q is dropped. Held arrows repeat; held command keys do not.
const Case modernCases[] = {
    {"up and down arrows",
     {keyDown(SDL_SCANCODE_UP, SDLK_UP), keyDown(SDL_SCANCODE_DOWN, SDLK_DOWN)},
     {ch('8'), ch('2')}},
    {"arrows with Shift", {keyDown(SDL_SCANCODE_UP, SDLK_UP, shift)}, {ch('8')}},
    {"a held arrow repeats",
     {keyDown(SDL_SCANCODE_DOWN, SDLK_DOWN), keyDown(SDL_SCANCODE_DOWN, SDLK_DOWN, 0, true)},
     {ch('2'), ch('2')}},
    {"keypad 8 and 2 with Num Lock off",
     {keyDown(SDL_SCANCODE_KP_8, SDLK_KP_8), keyDown(SDL_SCANCODE_KP_2, SDLK_KP_2)},
     {ch('8'), ch('2')}},
    {"keypad 8 and 2 with Num Lock on, their text once",
     {keyDown(SDL_SCANCODE_KP_8, SDLK_KP_8, numLock), text("8"),
      keyDown(SDL_SCANCODE_KP_2, SDLK_KP_2, numLock), text("2")},
     {ch('8'), ch('2')}},
    {"keypad 8 with Num Lock and Shift",
     {keyDown(SDL_SCANCODE_KP_8, SDLK_KP_8, numLock | shift)},
     {ch('8')}},
    {"the other keypad keys keep their old texts",
     {keyDown(SDL_SCANCODE_KP_4, SDLK_KP_4), keyDown(SDL_SCANCODE_LEFT, SDLK_LEFT)},
     {ext(75), ext(75)}},
    {"Ctrl+Q and F10 quit, never the game's",
     {keyDown(SDL_SCANCODE_Q, SDLK_q, ctrl), text("q"), keyDown(SDL_SCANCODE_F10, SDLK_F10)},
     {},
     {quit, quit}},
    {"Ctrl+Q on a layout with Q elsewhere", {keyDown(SDL_SCANCODE_A, SDLK_q, ctrl)}, {}, {quit}},
    {"q alone is a letter", {keyDown(SDL_SCANCODE_Q, SDLK_q), text("q")}, {ch('q')}},
    {"F11 toggles fullscreen once a press",
     {keyDown(SDL_SCANCODE_F11, SDLK_F11), keyDown(SDL_SCANCODE_F11, SDLK_F11, 0, true)},
     {},
     {toggle}},
    {"Alt+Enter still toggles", {keyDown(SDL_SCANCODE_RETURN, SDLK_RETURN, alt)}, {}, {toggle}},
    {"F9 starts and ends a clip, once a press",
     {keyDown(SDL_SCANCODE_F9, SDLK_F9), keyDown(SDL_SCANCODE_F9, SDLK_F9, 0, true)},
     {},
     {ControlCommand::toggleClip}},
    {"F12 saves a screenshot, once a press",
     {keyDown(SDL_SCANCODE_F12, SDLK_F12), keyDown(SDL_SCANCODE_F12, SDLK_F12, 0, true)},
     {},
     {ControlCommand::saveScreenshot}},
    {"other function keys keep their old texts", {keyDown(SDL_SCANCODE_F8, SDLK_F8)}, {ext(0x42)}},
    {"Esc quits, once a press",
     {keyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE),
      keyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 0, true)},
     {},
     {quit}},
    {"Y types J, its text once", {keyDown(SDL_SCANCODE_Y, SDLK_y), text("y")}, {ch('J')}},
    {"Shift+Y types J", {keyDown(SDL_SCANCODE_Y, SDLK_y, shift), text("Y")}, {ch('J')}},
    {"Y on a layout with Y elsewhere", {keyDown(SDL_SCANCODE_Z, SDLK_y), text("y")}, {ch('J')}},
    {"Z where Y is on another layout", {keyDown(SDL_SCANCODE_Y, SDLK_z), text("z")}, {ch('z')}},
    {"J and N stay themselves",
     {keyDown(SDL_SCANCODE_J, SDLK_j), text("j"), keyDown(SDL_SCANCODE_N, SDLK_n), text("n")},
     {ch('j'), ch('n')}},
};

INSTANTIATE_TEST_SUITE_P(Table, ModernControls, ::testing::ValuesIn(modernCases), caseName);

}  // namespace
}  // namespace kestrum
