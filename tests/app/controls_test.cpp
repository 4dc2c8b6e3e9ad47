// The controls' table, the keyboard's translation in both styles, and the repeat of held
// buttons.
#include "app/controls.h"

#include <gtest/gtest.h>

#include <string>

#include "app/controls_keyboard.h"
#include "app/key_repeat.h"

namespace kestrum {
namespace {

// Compares what the controls give with tables of expected answers, one column for each key style.
// controlAction is asked by input, and translateKeyPress by a KeyPress, which the chained setters
// of Press build up; its answer holds the keys typed, a command, and whether text that follows is
// dropped. The clip and screenshot keys are optional arguments with tables of their own. The
// help's list of host keys and the title's legend are then held against what translateKeyPress
// really does. KeyRepeat is driven by made-up times handed to it, so nothing waits on a clock.
struct ControlCase {
  ControlInput input;
  std::optional<ControlAction> modern;
  std::optional<ControlAction> classic;
};

// An action carries a key to type or a command to run: these four have a key and no command, the
// three after them a command and no key.
const ControlAction types8{Key::ofCharacter('8'), ControlCommand::none};
const ControlAction types2{Key::ofCharacter('2'), ControlCommand::none};
const ControlAction typesJ{Key::ofCharacter('J'), ControlCommand::none};
const ControlAction typesN{Key::ofCharacter('N'), ControlCommand::none};
const ControlAction quits{std::nullopt, ControlCommand::quit};
const ControlAction toggles{std::nullopt, ControlCommand::toggleFullscreen};
const ControlAction shoots{std::nullopt, ControlCommand::saveScreenshot};

TEST(Controls, ModernAndClassic) {
  const ControlCase cases[] = {
      // The keyboard's: modern only; classic leaves every key its old text.
      {ControlInput::arrowUp, types8, std::nullopt},
      {ControlInput::arrowDown, types2, std::nullopt},
      {ControlInput::keypad8, types8, std::nullopt},
      {ControlInput::keypad2, types2, std::nullopt},
      {ControlInput::f10, quits, std::nullopt},
      {ControlInput::ctrlQ, quits, std::nullopt},
      {ControlInput::escape, quits, std::nullopt},
      {ControlInput::letterY, typesJ, std::nullopt},
      // The host's own keys, in both styles.
      {ControlInput::f11, toggles, toggles},
      {ControlInput::altEnter, toggles, toggles},
      {ControlInput::printScreen, shoots, shoots},
      // The gamepad's: the old machine had none, so both styles have them.
      {ControlInput::padUp, types8, types8},
      {ControlInput::padDown, types2, types2},
      {ControlInput::padA, typesJ, typesJ},
      {ControlInput::padStart, typesJ, typesJ},
      {ControlInput::padB, typesN, typesN},
      {ControlInput::padBack, typesN, typesN},
      {ControlInput::padGuide, quits, quits},
      {ControlInput::padBackAndStart, quits, quits},
  };
  for (const auto& c : cases) {
    // Printed as a number, since a scoped enum has no text of its own to show in a failure.
    SCOPED_TRACE(static_cast<int>(c.input));
    EXPECT_EQ(controlAction(c.input, KeyStyle::modern), c.modern);
    EXPECT_EQ(controlAction(c.input, KeyStyle::classic), c.classic);
  }
}

TEST(Controls, TheKeysTypedAreTheGamesOwnTexts) {
  // The game moves on exactly "8" and "2" and answers on "J" and "N".
  EXPECT_EQ(controlAction(ControlInput::arrowUp, KeyStyle::modern)->key->text(), "8");
  // Both the action and the key in it are optionals dereferenced without a check, so these lines
  // need inputs that type a key, not ones that only give a command such as f10.
  EXPECT_EQ(controlAction(ControlInput::keypad2, KeyStyle::modern)->key->text(), "2");
  EXPECT_EQ(controlAction(ControlInput::padA, KeyStyle::modern)->key->text(), "J");
  EXPECT_EQ(controlAction(ControlInput::padB, KeyStyle::modern)->key->text(), "N");
}

// A press in the host-independent words every host turns its events into.
struct Press {
  KeyPress press;
  // The comma sets the flag and then yields *this, so calls can be chained. The reference is to
  // the temporary that at() returns, which lives until the end of the full expression: copy the
  // result into a Press, as the tables do, and don't keep the reference.
  Press& shift() { return press.shift = true, *this; }
  Press& ctrl() { return press.ctrl = true, *this; }
  Press& alt() { return press.alt = true, *this; }
  Press& altGr() { return press.altGr = true, *this; }
  Press& digits() { return press.keypadDigits = true, *this; }
  Press& repeat() { return press.repeat = true, *this; }
  // Kept as a place in the alphabet counted from 0, so 'a' is 0 and 'y' is 24. Expects a
  // lower-case letter; Shift is told apart by its own flag.
  Press& letter(char c) { return press.letter = c - 'a', *this; }
  // Counted along the key row, not by the digit's value: the tables use 0 for the 1 key, 1 for the
  // 2 key and 9 for the 0 key.
  Press& digit(int index) { return press.digit = index, *this; }
  // Says which character the key has without saying that it was typed, so the translation has to
  // leave plain text to arrive later.
  Press& character(char32_t c) { return press.character = c, *this; }
  // The character comes with the press (the browser); without it, as text after it (the window).
  Press& types(char32_t c) {
    press.character = c;
    press.typed = c;
    return *this;
  }
};
Press at(KeyPlace place) {
  Press press;
  press.press.place = place;
  return press;
}

// The code is a byte of the PC's character set, not Unicode: é is expected as 0x82 and » as 0xAF.
Key ch(std::uint8_t code) {
  return Key::ofCharacter(code);
}
// For keys without a character, known by a scan code instead: the up arrow is 0x48.
Key ext(std::uint8_t scan) {
  return Key::extended(scan);
}
// dropsText says that text the system sends for the same press must not be typed as well. Without
// it, an arrow or Y turned into a game key could type twice.
TypedKeys keys(std::vector<Key> typed, bool dropsText = false) {
  return {std::move(typed), ControlCommand::none, dropsText};
}
// Commands drop following text unless the caller says otherwise; the screenshot rows pass false.
TypedKeys command(ControlCommand command, bool dropsText = true) {
  return {{}, command, dropsText};
}
// The answer when a press itself does nothing, also when its text is still to come and must get
// through. A press like Ctrl+1 is different: it types nothing and its text is dropped, written
// keys({}, true).
const TypedKeys nothing{};

struct KeyCase {
  std::string name;
  Press press;
  TypedKeys modern;
  TypedKeys classic;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase. Failures then show the row's name instead of its raw bytes.
void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name;
}

class KeyPresses : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyPresses, TypeTheirKeysAndCommandsInEachStyle) {
  const KeyCase& c = GetParam();
  // One press is put through both styles, so a row also states where the two agree.
  EXPECT_EQ(translateKeyPress(c.press.press, KeyStyle::modern), c.modern) << "modern";
  EXPECT_EQ(translateKeyPress(c.press.press, KeyStyle::classic), c.classic) << "classic";
}

const auto quit = ControlCommand::quit;
const auto fullscreen = ControlCommand::toggleFullscreen;
const auto pause = ControlCommand::togglePause;
const auto screenshot = ControlCommand::saveScreenshot;

// Must stay below nothing and the command names, since objects at namespace scope are initialized
// in the order they are written. With Ctrl a letter types its place in the alphabet counted from
// 1: y has index 24 and gives 25, q has 16 and gives 17. AltGr comes with Ctrl and Alt set as
// well, yet the character typed has to win over the control code, as with @ on the Q key. A held
// F11 or Alt+Enter gives no command but still drops its text, so holding it toggles once.
const KeyCase keyCases[] = {
    // What the craft moves by: the digits in both styles, the arrows and the keypad as cursor
    // keys only in the modern one.
    {"digit 8 typed with the press", at(KeyPlace::character).types('8'), keys({ch('8')}),
     keys({ch('8')})},
    {"digit 2 whose text follows", at(KeyPlace::character).character('2'), nothing, nothing},
    {"up arrow", at(KeyPlace::up), keys({ch('8')}, true), keys({ext(0x48)})},
    {"down arrow", at(KeyPlace::down), keys({ch('2')}, true), keys({ext(0x50)})},
    {"up arrow with Shift", at(KeyPlace::up).shift(), keys({ch('8')}, true), keys({ext(0x48)})},
    {"held down arrow", at(KeyPlace::down).repeat(), keys({ch('2')}, true), keys({ext(0x50)})},
    {"keypad 8 as a cursor key", at(KeyPlace::keypad8), keys({ch('8')}, true), keys({ext(0x48)})},
    {"keypad 2 as a cursor key", at(KeyPlace::keypad2), keys({ch('2')}, true), keys({ext(0x50)})},
    {"keypad 8 typing its digit", at(KeyPlace::keypad8).digits().types('8'), keys({ch('8')}),
     keys({ch('8')})},
    {"keypad 2 whose digit follows as text", at(KeyPlace::keypad2).digits(), nothing, nothing},
    {"keypad 4 as a cursor key", at(KeyPlace::keypad4), keys({ext(0x4B)}), keys({ext(0x4B)})},
    {"keypad period as Delete", at(KeyPlace::keypadPeriod), keys({ext(0x53)}), keys({ext(0x53)})},
    {"keypad digit with Ctrl", at(KeyPlace::keypad4).digits().ctrl().types('4'), keys({}, true),
     keys({}, true)},

    // Y answers the question as J does; its text, if the system sends one, is not typed too.
    {"Y whose text follows", at(KeyPlace::character).letter('y'), keys({ch('J')}, true), nothing},
    {"y typed with the press", at(KeyPlace::character).letter('y').types('y'),
     keys({ch('J')}, true), keys({ch('y')})},
    {"Shift+Y", at(KeyPlace::character).letter('y').shift().types('Y'), keys({ch('J')}, true),
     keys({ch('Y')})},
    {"Ctrl+Y", at(KeyPlace::character).letter('y').ctrl(), keys({ch(25)}, true),
     keys({ch(25)}, true)},
    {"Alt+Y", at(KeyPlace::character).letter('y').alt(), keys({ext(0x15)}, true),
     keys({ext(0x15)}, true)},
    {"AltGr's character on the Y key",
     at(KeyPlace::character).letter('y').ctrl().alt().altGr().types(U'»'), keys({ch(0xAF)}),
     keys({ch(0xAF)})},

    // The host's own keys.
    {"F10", at(KeyPlace::f10), command(quit), keys({ext(0x44)})},
    {"Ctrl+Q", at(KeyPlace::character).letter('q').ctrl(), command(quit), keys({ch(17)}, true)},
    {"Ctrl+Q held", at(KeyPlace::character).letter('q').ctrl().repeat(),
     command(ControlCommand::none), keys({ch(17)}, true)},
    {"F11", at(KeyPlace::f11), command(fullscreen), command(fullscreen)},
    {"F11 held", at(KeyPlace::f11).repeat(), command(ControlCommand::none),
     command(ControlCommand::none)},
    {"Escape", at(KeyPlace::escape), command(quit), keys({ch(27)})},
    {"Escape held", at(KeyPlace::escape).repeat(), command(ControlCommand::none), keys({ch(27)})},
    {"Ctrl+Escape", at(KeyPlace::escape).ctrl(), keys({ch(27)}, true), keys({ch(27)}, true)},
    {"Alt+Enter", at(KeyPlace::enter).alt(), command(fullscreen), command(fullscreen)},
    {"AltGr+Enter", at(KeyPlace::enter).alt().altGr(), command(fullscreen), command(fullscreen)},
    {"Alt+Enter held", at(KeyPlace::enter).alt().repeat(), command(ControlCommand::none),
     command(ControlCommand::none)},
    {"PrintScreen", at(KeyPlace::printScreen), command(screenshot, false),
     command(screenshot, false)},
    {"PrintScreen held", at(KeyPlace::printScreen).repeat(), nothing, nothing},

    // The rest of the keyboard types what the old machine's did, in both styles.
    {"Enter", at(KeyPlace::enter), keys({ch(13)}), keys({ch(13)})},
    {"Ctrl+Enter", at(KeyPlace::enter).ctrl(), keys({ch(10)}, true), keys({ch(10)}, true)},
    {"Backspace", at(KeyPlace::backspace), keys({ch(8)}), keys({ch(8)})},
    {"Ctrl+Backspace", at(KeyPlace::backspace).ctrl(), keys({ch(127)}, true),
     keys({ch(127)}, true)},
    {"Tab", at(KeyPlace::tab), keys({ch(9)}), keys({ch(9)})},
    {"Shift+Tab", at(KeyPlace::tab).shift(), keys({ext(0x0F)}), keys({ext(0x0F)})},
    {"Home", at(KeyPlace::home), keys({ext(0x47)}), keys({ext(0x47)})},
    {"Ctrl+Left", at(KeyPlace::left).ctrl(), keys({ext(0x73)}, true), keys({ext(0x73)}, true)},
    {"Alt+Right", at(KeyPlace::right).alt(), keys({ext(0x9D)}, true), keys({ext(0x9D)}, true)},
    {"F1", at(KeyPlace::f1), keys({ext(0x3B)}), keys({ext(0x3B)})},
    {"Shift+F2", at(KeyPlace::f2).shift(), keys({ext(0x55)}), keys({ext(0x55)})},
    {"Alt+F4", at(KeyPlace::f4).alt(), keys({ext(0x6B)}, true), keys({ext(0x6B)}, true)},
    {"F12", at(KeyPlace::f12), keys({ext(0x86)}), keys({ext(0x86)})},
    {"Ctrl+A", at(KeyPlace::character).letter('a').ctrl(), keys({ch(1)}, true),
     keys({ch(1)}, true)},
    {"Ctrl+2", at(KeyPlace::character).digit(1).character('2').ctrl(), keys({ext(0x03)}, true),
     keys({ext(0x03)}, true)},
    {"Ctrl+[", at(KeyPlace::character).character('[').ctrl(), keys({ch(27)}, true),
     keys({ch(27)}, true)},
    {"Ctrl+Space", at(KeyPlace::space).character(' ').ctrl(), keys({ch(32)}, true),
     keys({ch(32)}, true)},
    {"Ctrl+1 types nothing", at(KeyPlace::character).digit(0).character('1').ctrl(), keys({}, true),
     keys({}, true)},
    {"Alt+X", at(KeyPlace::character).letter('x').alt(), keys({ext(0x2D)}, true),
     keys({ext(0x2D)}, true)},
    {"Alt+0", at(KeyPlace::character).digit(9).alt(), keys({ext(0x81)}, true),
     keys({ext(0x81)}, true)},
    {"Alt+minus", at(KeyPlace::minus).alt(), keys({ext(0x82)}, true), keys({ext(0x82)}, true)},
    {"Alt+equals", at(KeyPlace::equals).alt(), keys({ext(0x83)}, true), keys({ext(0x83)}, true)},
    {"AltGr's character", at(KeyPlace::character).letter('q').ctrl().alt().altGr().types('@'),
     keys({ch('@')}), keys({ch('@')})},
    {"a character of code page 437", at(KeyPlace::character).types(U'é'), keys({ch(0x82)}),
     keys({ch(0x82)})},
    {"a character the PC does not have", at(KeyPlace::character).types(U'€'), nothing, nothing},
    {"Ctrl+Pause is Break", at(KeyPlace::pause).ctrl(), keys({Key::breakKey()}, true),
     keys({Key::breakKey()}, true)},
    {"Pause alone", at(KeyPlace::pause), command(pause), nothing},
    {"P", at(KeyPlace::character).letter('p').types('p'), command(pause), keys({ch('p')})},
    {"Ctrl+P", at(KeyPlace::character).letter('p').ctrl(), keys({ch(16)}, true),
     keys({ch(16)}, true)},
    {"a modifier alone", at(KeyPlace::modifier).ctrl(), nothing, nothing},
};

// Test names may hold only letters, digits and underscores, so spaces and plus signs become
// underscores and other signs vanish: "Ctrl+[" becomes "Ctrl_", then an underscore and the row's
// index.
std::string keyCaseName(const ::testing::TestParamInfo<KeyCase>& info) {
  std::string name;
  for (const char c : info.param.name) {
    // The cast matters because isalnum is undefined for a negative char, which a byte above 127
    // can be.
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    if (c == ' ' || c == '+') name += '_';
  }
  // The index keeps names unique even when two rows differ only in signs that were left out.
  return name + "_" + std::to_string(info.index);
}

// TEST_P only describes the check; this line makes one test from each row, named by keyCaseName.
INSTANTIATE_TEST_SUITE_P(Table, KeyPresses, ::testing::ValuesIn(keyCases), keyCaseName);

// The second screenshot key saves as PrintScreen does, in both styles, once a press; a clip key
// on the same key keeps it in the modern style, where clips are made.
TEST(ScreenshotKey, SavesAsPrintScreenDoesUnlessItIsTheClipKey) {
  // Compared whole with the answers below, so the second key must leave following text alone just
  // as PrintScreen does.
  const auto shot = command(ControlCommand::saveScreenshot, false);
  struct ShotKeyCase {
    const char* name;
    std::optional<KeyPlace> clipKey;
    // Empty means no second screenshot key; F12 then types its extended key 0x86 in both styles.
    std::optional<KeyPlace> screenshotKey;
    Press press;
    TypedKeys modern;
    TypedKeys classic;
  };
  // When F12 is named for both jobs, the clip wins in the modern style. The classic style has no
  // clips, so the same press saves a screenshot there. Shift makes no difference to the key, but a
  // repeat does: holding it saves nothing more.
  const ShotKeyCase cases[] = {
      {"F12 by default", defaultClipKey, defaultScreenshotKey, at(KeyPlace::f12), shot, shot},
      {"F12 held", defaultClipKey, defaultScreenshotKey, at(KeyPlace::f12).repeat(), nothing,
       nothing},
      {"Shift+F12", defaultClipKey, defaultScreenshotKey, at(KeyPlace::f12).shift(), shot, shot},
      {"F5 named", defaultClipKey, KeyPlace::f5, at(KeyPlace::f5), shot, shot},
      {"F12 when F5 is named", defaultClipKey, KeyPlace::f5, at(KeyPlace::f12), keys({ext(0x86)}),
       keys({ext(0x86)})},
      {"F12 with none named", defaultClipKey, std::nullopt, at(KeyPlace::f12), keys({ext(0x86)}),
       keys({ext(0x86)})},
      {"F12 named for both", KeyPlace::f12, KeyPlace::f12, at(KeyPlace::f12),
       command(ControlCommand::toggleClip), shot},
      {"PrintScreen still", defaultClipKey, KeyPlace::f5, at(KeyPlace::printScreen),
       command(ControlCommand::saveScreenshot, false),
       command(ControlCommand::saveScreenshot, false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The screenshot key has to be passed to count: in the big table, where it is left out, F12
    // types 0x86 in both styles.
    EXPECT_EQ(translateKeyPress(c.press.press, KeyStyle::modern, c.clipKey, c.screenshotKey),
              c.modern);
    EXPECT_EQ(translateKeyPress(c.press.press, KeyStyle::classic, c.clipKey, c.screenshotKey),
              c.classic);
  }
}

// The clip key is F9 unless the config file names another; the key it leaves types its old
// text, and the classic style has no clip key at all.
TEST(ClipKey, StartsAndEndsAClipAtTheKeyNamed) {
  const auto clip = ControlCommand::toggleClip;
  struct ClipKeyCase {
    const char* name;
    std::optional<KeyPlace> clipKey;
    Press press;
    // There is no classic column, because the loop compares that style with itself instead.
    TypedKeys modern;
  };
  // A held clip key gives command none with its text dropped, so one long press can't start a clip
  // and end it again. A key not named for clips types its extended key: 0x43 for F9, 0x86 for F12.
  const ClipKeyCase cases[] = {
      {"F9 by default", defaultClipKey, at(KeyPlace::f9), command(clip)},
      {"F9 held", defaultClipKey, at(KeyPlace::f9).repeat(), command(ControlCommand::none)},
      {"F12 named", KeyPlace::f12, at(KeyPlace::f12), command(clip)},
      {"F9 when F12 is named", KeyPlace::f12, at(KeyPlace::f9), keys({ext(0x43)})},
      {"Shift+F12 named", KeyPlace::f12, at(KeyPlace::f12).shift(), command(clip)},
      {"F9 with no clip key", std::nullopt, at(KeyPlace::f9), keys({ext(0x43)})},
      {"F12 by default", defaultClipKey, at(KeyPlace::f12), keys({ext(0x86)})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(translateKeyPress(c.press.press, KeyStyle::modern, c.clipKey), c.modern);
    // Naming a clip key must change nothing here, whichever key it is, so the answer is compared
    // with the one for no clip key at all.
    EXPECT_EQ(translateKeyPress(c.press.press, KeyStyle::classic, c.clipKey),
              translateKeyPress(c.press.press, KeyStyle::classic, std::nullopt))
        << "classic";
  }
}

// Every key the classic style keeps from the game is one the help names; the rest type their
// old texts, alone and with Shift, Ctrl or Alt.
TEST(HostKeys, AreTheOnlyCommandsOfTheClassicStyle) {
  EXPECT_EQ(hostKeys(), (std::vector<std::string_view>{"Alt+Enter", "F11", "PrintScreen", "F12"}));
  std::vector<std::string> commands;
  // Walks the enumerators by number, so it relies on KeyPlace having no gaps between f1 and pause
  // and on every key to be checked lying between them. A place added inside that range is covered
  // without a change here.
  for (int place = static_cast<int>(KeyPlace::f1); place <= static_cast<int>(KeyPlace::pause);
       ++place) {
    // One modifier at a time: 0 is none, 1 Shift, 2 Ctrl and 3 Alt. Combinations are not tried.
    for (int modifiers = 0; modifiers < 4; ++modifiers) {
      Press press = at(static_cast<KeyPlace>(place));
      if (modifiers == 1) press.shift();
      if (modifiers == 2) press.ctrl();
      if (modifiers == 3) press.alt();
      // No screenshot key is passed, so F12 gives no command here although hostKeys() names it;
      // that is why it is absent from the expected list.
      const TypedKeys typed = translateKeyPress(press.press, KeyStyle::classic);
      if (typed.command != ControlCommand::none) {
        commands.push_back(std::to_string(place) + "/" + std::to_string(modifiers));
      }
    }
  }
  // Writes a pair in the same form as the loop, so named(KeyPlace::enter, 3) stands for Alt+Enter.
  const auto named = [](KeyPlace place, int modifiers) {
    return std::to_string(static_cast<int>(place)) + "/" + std::to_string(modifiers);
  };
  // F11 with any modifier, Alt+Enter, PrintScreen with any modifier.
  const std::vector<std::string> expected{
      named(KeyPlace::f11, 0),         named(KeyPlace::f11, 1),
      named(KeyPlace::f11, 2),         named(KeyPlace::f11, 3),
      named(KeyPlace::enter, 3),       named(KeyPlace::printScreen, 0),
      named(KeyPlace::printScreen, 1), named(KeyPlace::printScreen, 2),
      named(KeyPlace::printScreen, 3)};
  // The order counts too: the loop goes up through KeyPlace and, within a key, through the
  // modifiers, and the expected list has to follow it. A command too many fails just as one
  // missing does.
  EXPECT_EQ(commands, expected);
  // Ctrl+Q, the letters' only command of the modern style, types its control code.
  EXPECT_EQ(translateKeyPress(at(KeyPlace::character).letter('q').ctrl().press, KeyStyle::classic),
            keys({ch(17)}, true));
}

// What the title's legend says of a key, the key does in that style, and what it leaves out
// does not work there.
TEST(TitleLegend, SaysWhatTheKeysDoInEachStyle) {
  // Ties words the legend may contain to a press and to the answer that makes those words true.
  struct Claim {
    std::string_view words;
    Press press;
    TypedKeys does;
  };
  const Claim claims[] = {
      {"8 ", at(KeyPlace::character).types('8'), keys({ch('8')})},
      {"2 ", at(KeyPlace::character).types('2'), keys({ch('2')})},
      {"Up", at(KeyPlace::up), keys({ch('8')}, true)},
      {"Down", at(KeyPlace::down), keys({ch('2')}, true)},
      {"Esc", at(KeyPlace::escape), command(quit)},
      {"F11", at(KeyPlace::f11), command(fullscreen)},
      {"Alt+Enter", at(KeyPlace::enter).alt(), command(fullscreen)},
      {"P or Pause pauses", at(KeyPlace::pause), command(pause)},
  };
  for (const KeyStyle style : {KeyStyle::modern, KeyStyle::classic}) {
    const auto lines = titleLegend(style);
    std::string legend;
    for (const auto line : lines) {
      EXPECT_LE(line.size(), 40u) << line << ": wider than the screen in the game's font";
      EXPECT_FALSE(line.empty());
      // The line break keeps the words of two lines from running together into a false match, and
      // the check of the ending below counts on it.
      legend += std::string(line) + "\n";
    }
    SCOPED_TRACE(legend);
    for (const auto& claim : claims) {
      SCOPED_TRACE(claim.words);
      const bool said = legend.find(claim.words) != std::string::npos;
      // Works both ways: words without the deed fail, and so does the deed without the words. In
      // the classic style the up arrow types its extended key 0x48 and not 8, so "Up" must be
      // absent there, while F11 works in both styles and has to be named in both.
      EXPECT_EQ(said, translateKeyPress(claim.press.press, style) == claim.does);
    }
    EXPECT_NE(legend.find("silent"), std::string::npos) << "the legend says there is no sound";
    EXPECT_TRUE(legend.ends_with("Press a key to play\n"));
    // Where there is touch and no keyboard, only the way to start differs.
    auto tapped = titleLegend(style, TitleStart::tap);
    EXPECT_EQ(tapped.back(), "Tap to play");
    // With the last line put back, the whole lists must be equal, which shows that no other line
    // depends on how the game is started.
    tapped.back() = lines.back();
    EXPECT_EQ(tapped, lines);
  }
}

using std::chrono::milliseconds;

TEST(KeyRepeat, FirstRepeatAfterTheDelayThenAtTheRate) {
  // Any fixed start will do, since KeyRepeat is told the time on each call.
  const KeyRepeat::TimePoint t0{};
  KeyRepeat repeat;
  EXPECT_FALSE(repeat.due(t0 + milliseconds(1000))) << "nothing is held";
  repeat.press(t0);
  // The delay is 500 ms, and these two calls pin its edge: nothing at 499, the first repeat at
  // 500.
  EXPECT_FALSE(repeat.due(t0 + milliseconds(499)));
  EXPECT_TRUE(repeat.due(t0 + milliseconds(500)));
  // Thirty a second is one every 33.3 ms, so the second repeat falls at about 533: too early at
  // 520, due by 534.
  EXPECT_FALSE(repeat.due(t0 + milliseconds(520)));
  EXPECT_TRUE(repeat.due(t0 + milliseconds(534)));
  // Thirty a second: 15 more in the next half second.
  int count = 0;
  // due() uses up the repeat it reports, so each true is counted once. The count is sensitive to
  // rounding: steps of 34 ms from 534 would fit only 14 times before 1034, the last at 1010.
  for (int ms = 535; ms <= 1034; ++ms) count += repeat.due(t0 + milliseconds(ms));
  EXPECT_EQ(count, 15);
  repeat.release();
  EXPECT_FALSE(repeat.due(t0 + milliseconds(2000)));
}

TEST(KeyRepeat, AStallGivesOneRepeatNotABurst) {
  const KeyRepeat::TimePoint t0{};
  KeyRepeat repeat;
  repeat.press(t0);
  // Some 135 repeats would have fallen between 500 and 5000 ms. The late call gives a single one
  // and the rest are lost; the next comes about 33 ms later, so not at 5001 but by 5034.
  EXPECT_TRUE(repeat.due(t0 + milliseconds(5000)));
  EXPECT_FALSE(repeat.due(t0 + milliseconds(5001)));
  EXPECT_TRUE(repeat.due(t0 + milliseconds(5034)));
}

TEST(KeyRepeat, APressAgainStartsTheDelayAgain) {
  const KeyRepeat::TimePoint t0{};
  KeyRepeat repeat;
  repeat.press(t0);
  repeat.release();
  repeat.press(t0 + milliseconds(400));
  // Counted from the first press, the 500 ms would be over by now. Counted from the second, at
  // 400, they end at 900.
  EXPECT_FALSE(repeat.due(t0 + milliseconds(600)));
  EXPECT_TRUE(repeat.due(t0 + milliseconds(900)));
}

}  // namespace
}  // namespace kestrum
