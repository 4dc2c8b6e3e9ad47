// kestrum's options and settings, and the rules for their values.
#include "app/option_registry.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>

#include "app/quoted.h"

namespace kestrum {
namespace {

// Keeps the tables of command-line options and config-file keys, with the rules that turn a
// value's text into fields of Options. A setting's value goes through applySetting, which lowers
// its case and passes it to the entry's rule; a rule writes its field when it takes the value, and
// otherwise leaves Options alone and answers false. An option either points at a setting by key,
// with a fixed value if it takes no argument, or has a function of its own that writes Options
// directly. Numbers given to those functions are refused by throwing UsageError instead. Lookups
// return pointers into the tables, which are built once.
template <typename Number>
std::optional<Number> wholeNumber(std::string_view text, Number low, Number high) {
  // Both bounds decide Number, so a call that does not name the type needs bounds of one and the
  // same type, as 1 and maxScale have to be. The type also limits what can be parsed before the
  // range is looked at.
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so without the test of `end` the
  // text "12x" would pass as 12. It takes no leading space or plus sign, and for an unsigned
  // Number no minus sign either, so "-1" is refused and not wrapped round to a huge value. A
  // number too large for the type comes back as an error, before `value` could be mistaken for a
  // result.
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < low ||
      value > high) {
    return std::nullopt;
  }
  return value;
}

// The wording is built from the same bounds that the check uses, so the message follows when a
// limit changes. It starts with "a whole number" so that it fits both after "wants" in an option's
// error and after "auto or" in a setting's rule.
template <typename Number>
std::string numberWanted(Number low, Number high) {
  return "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
}

// A number an option's value must be, or the option is refused with what it wants.
template <typename Number>
Number optionNumber(const std::string& option, const std::string& text, Number low, Number high) {
  // The value is tested as typed: nothing is trimmed or clamped, so a number just past a bound is
  // an error and not the nearest one allowed.
  const auto value = wholeNumber(text, low, high);
  if (!value)
    throw UsageError(option + " wants " + numberWanted(low, high) + ", not " + inQuotes(text));
  return *value;
}

// Splits POLL:FILE at the first colon, so that a file name may hold colons itself: "100:a:b.png"
// asks for the file "a:b.png" at poll 100.
void addDump(Options& options, const std::string& value) {
  const auto colon = value.find(':');
  // An empty file name ("5:") is refused here along with a missing colon. An empty poll (":a.png")
  // gets past this test and is refused as a number just below.
  if (colon == std::string::npos || colon + 1 == value.size()) {
    throw UsageError("--dump-at wants POLL:FILE, not " + inQuotes(value));
  }
  // Polls count from 1, so "0:a.png" ends in an error that wants a whole number from 1 to
  // 18446744073709551615. The type is named because the bounds alone would not agree on one.
  const auto poll = optionNumber<std::uint64_t>("--dump-at", value.substr(0, colon), 1, UINT64_MAX);
  // The poll's list is created by its first dump and added to by later ones, so two files asked
  // for at the same poll are both kept, in the order given.
  options.script.dumpsAt[poll].push_back(value.substr(colon + 1));
}

// Has three outcomes: an empty result means the word is neither a yes nor a no, which callers must
// tell apart from false. The words are compared exactly, so "Yes" matches only because
// applySetting has lowered it first.
std::optional<bool> yesOrNo(std::string_view value) {
  if (value == "yes" || value == "true" || value == "on" || value == "1") return true;
  if (value == "no" || value == "false" || value == "off" || value == "0") return false;
  return std::nullopt;
}

// Makes the rule for a plain yes-or-no setting. The member pointer is held by value in the
// returned function, so one rule works on whichever Options it is given. What it returns is
// whether the word was understood, not the value: "no" stores false and returns true.
ValueRule flag(bool Options::*member) {
  return {"yes or no", [member](Options& o, std::string_view v) {
            const auto value = yesOrNo(v);
            if (value) o.*member = *value;
            return value.has_value();
          }};
}

// One of a few words, each giving the options a value.
template <typename Value>
ValueRule choice(std::string wanted, std::vector<std::pair<std::string_view, Value>> words,
                 Value Options::*member) {
  // The function keeps its own copy of the list, but the words in it are views, so they must point
  // at text that outlives the rule, as string literals do. They must also be written in lower
  // case, since the value arrives lowered and is compared exactly.
  return {std::move(wanted), [words, member](Options& o, std::string_view v) {
            for (const auto& [word, value] : words) {
              if (v == word) {
                o.*member = value;
                return true;
              }
            }
            // No word matched, so the member keeps what it had, perhaps from an earlier setting.
            return false;
          }};
}

// The keys that may start and end a clip or take a screenshot: the function keys the controls
// leave free. False for a name that is none of them.
bool setFunctionKey(std::string_view name, std::optional<KeyPlace>& key) {
  // The 10 has to equal the number of rows. With fewer rows the spare elements would have empty
  // names, and an empty value would then match one of them. F10 and F11 are left out because the
  // controls use them to quit and to toggle fullscreen.
  static constexpr std::array<std::pair<std::string_view, KeyPlace>, 10> keys{{
      {"f1", KeyPlace::f1},
      {"f2", KeyPlace::f2},
      {"f3", KeyPlace::f3},
      {"f4", KeyPlace::f4},
      {"f5", KeyPlace::f5},
      {"f6", KeyPlace::f6},
      {"f7", KeyPlace::f7},
      {"f8", KeyPlace::f8},
      {"f9", KeyPlace::f9},
      {"f12", KeyPlace::f12},
  }};
  // "none" is an accepted value that clears the key, which differs from a refused name: that
  // returns false and leaves the key as it was.
  if (name == "none") {
    key.reset();
    return true;
  }
  for (const auto& [keyName, place] : keys) {
    if (name == keyName) {
      key = place;
      return true;
    }
  }
  return false;
}

// The options that only the command line has take their values their own way.
using Apply = std::function<void(Options&, const std::string&)>;

// For options without an argument: the string every such function is handed is ignored.
Apply turnOn(bool Options::*member) {
  return [member](Options& o, const std::string&) { o.*member = true; };
}

}  // namespace

// Only one group has a note; the others get an empty view, which the caller can test for. The view
// points at a literal, so it stays valid.
std::string_view groupNote(OptionGroup group) {
  if (group == OptionGroup::withoutWindow) {
    return "A key script, --dump-at and --stop-after also skip the window's title.";
  }
  return {};
}

// Built on the first call and then left unchanged, so references and pointers into it hold while
// the program runs. An entry's setting must be spelled exactly as a key in gameSettings, and a
// fixed value must be a word that key's rule takes: --windowed stands for fullscreen and "no".
// --fps names a key but no fixed value, since its argument supplies it. --scale has a key and its
// own function too, which lets a refused number be reported under the option's name.
const std::vector<OptionEntry>& gameOptions() {
  using G = OptionGroup;
  using C = Completion;
  // Each setting the config file can turn on has its way back here, so that the command line
  // always wins.
  static const std::vector<OptionEntry> options{
      {"--data", "", "DIR", G::data,
       "read the data files da1.dat to da6.dat in DIR; without it,\n"
       "the first place that holds da5.dat: @dataSearch@",
       "", "", [](Options& o, const std::string& v) { o.dataDirectory = v; }, C::directory},
      {"--scale", "", "N", G::window,
       "N times 320x240, the 4:3 shape (1 to 16); without it the\n"
       "size the window had last time, else the largest that fits\n"
       "in 80% of the desktop",
       "scale", "",
       [](Options& o, const std::string& v) { o.scale = optionNumber("--scale", v, 1, maxScale); }},
      {"--fps", "", "N|display", G::window,
       "frames per second (1 to 1000), or display (the default):\n"
       "a frame every whole number of the display's refreshes,\n"
       "nearest 70 a second (60 at 60 Hz, 72 at 144 Hz), where the\n"
       "display's rate is known, else 70",
       "fps"},
      {"--no-aspect", "", "", G::window, "square pixels, 320x200 a step, instead of the 4:3 shape",
       "aspect", "square"},
      {"--aspect", "", "", G::window, "the 4:3 shape (the default)", "aspect", "4:3"},
      {"--fullscreen", "", "", G::window, "start in fullscreen", "fullscreen", "yes"},
      {"--windowed", "", "", G::window, "start in a window (without either: as it was left last)",
       "fullscreen", "no"},
      {"--no-title", "", "", G::window, "start the game at once, without the title picture",
       "title", "no"},
      {"--title", "", "", G::window, "show the title picture until a key is pressed (default)",
       "title", "yes"},
      {"--classic-keys", "", "", G::window,
       "every key types what it typed on the old machine\n"
       "but the window's own: Alt+Enter and F11 (fullscreen),\n"
       "PrintScreen and F12 (screenshot). Only 8 and 2 move,\n"
       "only J plays again, and nothing quits but closing the\n"
       "window",
       "controls", "classic"},
      {"--modern-keys", "", "", G::window,
       "the arrows and the keypad move, Y answers J, Esc, Ctrl+Q\n"
       "and F10 quit, P and Pause pause (the default)",
       "controls", "modern"},
      {"--no-focus-pause", "", "", G::window,
       "play on while the window has no focus or is minimised", "pause-when-unfocused", "no"},
      {"--focus-pause", "", "", G::window, "wait while the window has no focus (the default)",
       "pause-when-unfocused", "yes"},
      {"--no-gamepad", "", "", G::window, "ignore gamepads", "gamepad", "no"},
      {"--gamepad", "", "", G::window, "play with gamepads too (the default)", "gamepad", "yes"},
      {"--stats", "", "", G::window,
       "print frame-rate, key-to-present and CPU-time figures on\n"
       "stderr at the end",
       "stats", "yes"},
      {"--no-stats", "", "", G::window, "do not (the default)", "stats", "no"},
      {"--draw-with", "", "WHO", G::window,
       "cpu: the processor draws the picture and hands it to the\n"
       "display; gpu: the graphics card enlarges it; auto (the\n"
       "default): the graphics card, unless its OpenGL runs on the\n"
       "processor",
       "draw-with", "", nullptr, C::words, "auto cpu gpu"},
      {"--print-config", "", "", G::settings,
       "write a config file of the defaults, each explained, and\n"
       "exit",
       "", "", turnOn(&Options::printConfig)},
      {"--headless", "", "", G::withoutWindow,
       "no window and no real time: pauses take no time and the\n"
       "error report never waits for a key",
       "", "", turnOn(&Options::headless)},
      {"--keys", "", "FILE", G::withoutWindow,
       "feed the keyboard from a key script: \"POLL KEY\" a line,\n"
       "\"#\" starts a comment; KEY is a character, a name (space\n"
       "enter esc backspace tab ctrl-c ctrl-break up down left\n"
       "right home end pgup pgdn ins del f1..f12), 0xHH or ext:0xHH",
       "", "", [](Options& o, const std::string& v) { o.keysFile = v; }, C::file, "",
       "POLL counts the key polls of the run from 1: the play loop polls once a frame, the "
       "prompt once a try. A script that cannot be read or used ends the program with exit "
       "status 2 before anything runs."},
      {"--record", "", "FILE", G::withoutWindow,
       "write every key the game takes as a script for --keys", "", "",
       [](Options& o, const std::string& v) { o.script.recordFile = v; }, C::file},
      {"--dump-at", "", "N:FILE", G::withoutWindow,
       "save the screen as a PNG when key poll N is about to be\n"
       "served (may be given more than once)",
       "", "", addDump},
      {"--dump-end", "", "FILE", G::withoutWindow, "save the screen as a PNG when the program ends",
       "", "", [](Options& o, const std::string& v) { o.script.dumpEnd = v; }, C::file},
      {"--clip", "", "FILE", G::withoutWindow,
       "save the run as an animated GIF: each frame the screen as\n"
       "the game drew it, at the game's pace (35 frames a second)",
       "", "", [](Options& o, const std::string& v) { o.script.clip.file = v; }, C::file, "",
       "Frames that look like the one before only lengthen its delay, and each frame stores "
       "only the rectangle that changed, with its palette where that differs from the first "
       "frame's. The clip is written as the run goes and put in place when it ends, also when a "
       "stop signal (SIGINT, SIGTERM, SIGHUP) ends the run; a failed write leaves no clip. In "
       "a window the clip keeps the "
       "window's "
       "time, with the game's pauses; a headless run has none. A recording or a key script "
       "becomes a clip without a window: kestrum --headless --keys FILE --clip OUT.gif."},
      {"--clip-last-game", "", "", G::withoutWindow,
       "the clip holds only the last game of the run, from its\n"
       "first frame to the end",
       "", "", [](Options& o, const std::string&) { o.script.clip.lastGame = true; }},
      {"--clip-every-frame", "", "", G::withoutWindow,
       "every frame in the clip, at 70 a second (its delays of 1\n"
       "and 2 hundredths are shown slower by most browsers)",
       "", "", [](Options& o, const std::string&) { o.script.clip.options.everyFrame = true; }},
      {"--clip-once", "", "", G::withoutWindow, "the clip plays once instead of looping", "", "",
       [](Options& o, const std::string&) { o.script.clip.options.loop = false; }},
      {"--clip-scale", "", "N", G::withoutWindow,
       "the clip at N times 320x200 (1 to 10; default 1)", "", "",
       [](Options& o, const std::string& v) {
         // The 1 is an int, so largestClipScale must be an int as well or the template cannot
         // settle on a type.
         o.script.clip.options.scale = optionNumber("--clip-scale", v, 1, largestClipScale);
       }},
      {"--clip-aspect", "", "", G::withoutWindow,
       "the clip in the 4:3 shape, 320x240 a step, rows shown\n"
       "twice where the old display made them taller (a window's\n"
       "clips have its shape unless told)",
       "clip-aspect", "4:3"},
      {"--clip-square", "", "", G::withoutWindow,
       "the clip in the screen's own 320x200 pixels (a headless\n"
       "run's default)",
       "clip-aspect", "square"},
      {"--force", "", "", G::withoutWindow,
       "let the dumps, the recording and the clip replace a\n"
       "read-only file or one with other hard links (never a data\n"
       "file or the key script)",
       "", "",
       [](Options& o, const std::string&) { o.script.outputRules.replaceProtected = true; }},
      {"--stop-after", "", "N", G::withoutWindow,
       "end the program when N key polls have been served\n"
       "(without it, a headless run ends after 100000 polls that\n"
       "find no key while the script is used up or its next key is\n"
       "further away than that)",
       "", "",
       [](Options& o, const std::string& v) {
         // Unlike the poll of --dump-at, 0 is allowed here, and the greatest 64-bit value is the
         // one number refused.
         o.script.stopAfter = optionNumber<std::uint64_t>("--stop-after", v, 0, UINT64_MAX - 1);
       }},
      {"--help", "-h", "", G::other, "show this text and exit", "", "", turnOn(&Options::help)},
      {"--version", "", "", G::other, "show the version and exit", "", "",
       turnOn(&Options::version), C::nothing, "", "With it come the copyright and the licence."},
      // Read by the parser itself: it ends the options.
      {"--", "", "", G::other, "end of the options"},
  };
  return options;
}

// Like the options, built once on first use. The second field of an entry is the default as text
// only: no code here applies it, so it must be kept in step with what Options starts with. The
// rule's first field is the wording for a refusal and has to list what its function accepts.
const std::vector<SettingEntry>& gameSettings() {
  static const std::vector<SettingEntry> settings{
      {"scale",
       "auto",
       "The window's size, 1 to 16 times 320x240 (320x200 with square pixels), or auto: the size\n"
       "the window had when the game last ended, else the largest that fits in 80% of the\n"
       "desktop. (--scale)",
       {"auto or " + numberWanted(1, maxScale),
        [](Options& o, std::string_view v) {
          // "auto" is stored as no scale at all. Clearing the field, and not just leaving it, lets
          // a later "auto" undo a number set before it.
          if (v == "auto") {
            o.scale.reset();
            return true;
          }
          // The number is parsed into a local first, so a refused value such as "0" or "2x" leaves
          // the earlier scale in place.
          const auto scale = wholeNumber(v, 1, maxScale);
          if (scale) o.scale = *scale;
          return scale.has_value();
        }}},
      {"fps",
       "display",
       "Frames per second, 1 to 1000, or display: a frame every whole number of the display's\n"
       "refreshes, as near 70 a second as that goes, where the display's rate is known and\n"
       "the picture waits for its refresh; 70 a second elsewhere. (--fps)",
       {"display or " + numberWanted(1, maxFps),
        [](Options& o, std::string_view v) {
          // Pace by the display and the fixed rate are two fields that must change together. The
          // rate is put back to the default so that an earlier fps = 30 does not linger as the
          // fallback.
          if (v == "display") {
            o.displayPace = true;
            o.fps = defaultFramesPerSecond;  // where the display's rate is unknown
            return true;
          }
          const auto fps = wholeNumber(v, 1, maxFps);
          // A number also has to switch off the display's pace, or it would count only as the
          // fallback. With "60" the result is displayPace false and fps 60; with "0" neither field
          // is touched.
          if (fps) {
            o.displayPace = false;
            o.fps = *fps;
          }
          return fps.has_value();
        }}},
      {"aspect", "4:3",
       "4:3, the shape of the old display, or square pixels. (--aspect, --no-aspect)",
       choice<bool>("4:3 or square", {{"4:3", false}, {"square", true}}, &Options::noAspect)},
      {"fullscreen",
       "auto",
       "Start in fullscreen (yes), in a window (no), or as the game was left last time (auto).\n"
       "F11 and Alt+Enter toggle it while the game runs. (--fullscreen, --windowed)",
       {"yes, no or auto",
        [](Options& o, std::string_view v) {
          // The field has three states: yes, no, and empty for auto. Auto therefore empties it, so
          // that it can be told from an explicit "no".
          if (v == "auto") {
            o.fullscreen.reset();
            return true;
          }
          // Cannot use flag(), which writes a plain bool; the words for yes and no are still the
          // shared ones, so "on" and "1" work here too.
          const auto value = yesOrNo(v);
          if (value) o.fullscreen = *value;
          return value.has_value();
        }}},
      {"remember-window", "yes",
       "Keep the window's size and fullscreen state for the next run, in\n"
       "@stateFile@.",
       flag(&Options::rememberWindow)},
      {"title", "yes",
       "Show the title picture at start-up until a key is pressed. (--title, --no-title)",
       flag(&Options::title)},
      {"controls", "modern",
       "modern: the arrow keys and the keypad's 8 and 2 (with Num Lock on or off) move the craft,\n"
       "Y answers J, Esc, Ctrl+Q and F10 quit, P and Pause pause the game (a key goes on).\n"
       "classic: every key types what it typed on the old\n"
       "machine, so only \"8\" and \"2\" move the craft. Both: F11 and Alt+Enter toggle\n"
       "fullscreen, PrintScreen and F12 save a screenshot. (--modern-keys, --classic-keys)",
       choice<bool>("modern or classic", {{"modern", false}, {"classic", true}},
                    &Options::classicKeys)},
      {"clip-key",
       "f9",
       "The key that starts and ends a clip in the window with the modern controls: f1 to f9 or\n"
       "f12 (F10 and F11 are taken), or none for no such key.",
       {"f1 to f9, f12 or none",
        [](Options& o, std::string_view v) { return setFunctionKey(v, o.clipKey); }}},
      {"screenshot-key",
       "f12",
       "A key that saves a screenshot as PrintScreen does, which many desktops keep for\n"
       "themselves: f1 to f9 or f12, or none for PrintScreen alone. Taken with the classic\n"
       "controls too; a key that is also the clip-key makes clips instead.",
       {"f1 to f9, f12 or none",
        [](Options& o, std::string_view v) { return setFunctionKey(v, o.screenshotKey); }}},
      {"clip-aspect", "window",
       "The shape of the window's clips (F9's, and the whole run's): window, the shape the window\n"
       "shows (4:3 unless aspect = square); 4:3, 320x240 a step, rows shown twice where the old\n"
       "display made them taller; square, the screen's own 320x200 pixels. A headless run reads\n"
       "no config file: its clips are square unless its command line says 4:3.\n"
       "(--clip-aspect, --clip-square)",
       choice<std::optional<bool>>("window, 4:3 or square",
                                   {{"window", std::nullopt}, {"4:3", true}, {"square", false}},
                                   &Options::clipFourByThree)},
      {"screenshot-size", "window",
       "window: screenshots in the shape the window shows, 320x240 a step (320x200 with square\n"
       "pixels) at the whole-number scale of the window's picture, up to 8, every pixel of the\n"
       "screen repeated whole; 320x200: the screen's own pixels, as the dumps have them.",
       choice<bool>("window or 320x200", {{"window", true}, {"320x200", false}},
                    &Options::screenshotsAsShown)},
      {"pause-when-unfocused", "yes",
       "Pause the game while its window has no focus or is minimised. (--focus-pause,\n"
       "--no-focus-pause)",
       flag(&Options::focusPause)},
      {"gamepad", "yes",
       "Play with a gamepad: d-pad or left stick up and down move the craft, A or Start answers "
       "J,\n"
       "B or Back answers N, Guide (or Back and Start together) quits. (--gamepad, --no-gamepad)",
       flag(&Options::gamepad)},
      {"stats", "no",
       "Print frame-rate and CPU-time figures on stderr at the end. (--stats, --no-stats)",
       flag(&Options::stats)},
      {"draw-with", "auto",
       "Who draws the picture: cpu, the processor, which hands it to the display; gpu, the\n"
       "graphics card, which enlarges it; auto, the graphics card unless its OpenGL runs on the\n"
       "processor. (--draw-with)",
       choice<Drawing>("auto, cpu or gpu",
                       {{"auto", Drawing::automatic},
                        {"cpu", Drawing::processor},
                        {"gpu", Drawing::graphicsCard}},
                       &Options::drawing)},
  };
  return settings;
}

// Looks through the table in order and compares the whole name with regard to case, so "--Scale"
// or "--scale=2" finds nothing. "-h" leads to the entry of --help. The pointer belongs to the
// table and must not be deleted.
const OptionEntry* findOption(std::string_view name) {
  const auto& options = gameOptions();
  const auto found = std::find_if(options.begin(), options.end(), [&](const OptionEntry& option) {
    // An option without a short form has an empty alias. Without the test for that, an empty name
    // would match the first such entry, --data.
    return option.name == name || (!option.alias.empty() && option.alias == name);
  });
  return found == options.end() ? nullptr : &*found;
}

// The key is compared exactly as given: applySetting lowers the case of values, not of keys. An
// unknown key yields null, so check the result before passing the entry on.
const SettingEntry* findSetting(std::string_view key) {
  const auto& settings = gameSettings();
  const auto found = std::find_if(settings.begin(), settings.end(),
                                  [&](const SettingEntry& setting) { return setting.key == key; });
  return found == settings.end() ? nullptr : &*found;
}

// Works on a copy of the text, one mark after another, and replaces every occurrence of each. Text
// without marks comes back unchanged, and an unknown mark stays as it is written.
std::string withPlaces(std::string_view text, const HelpPlaces& places) {
  std::string result(text);
  // The pairs refer to the strings in `places` and do not copy them. The order matters in one
  // case: a place put in by an earlier pass is searched by the later ones, so a mark of a later
  // kind inside it would be replaced too.
  for (const auto& [mark, place] :
       {std::pair<std::string_view, const std::string&>{"@dataSearch@", places.dataSearch},
        {"@configFile@", places.configFile},
        {"@stateFile@", places.stateFile}}) {
    for (auto at = result.find(mark); at != std::string::npos; at = result.find(mark, at)) {
      result.replace(at, mark.size(), place);
      // Goes on after the inserted text, so a place that contained its own mark could not make the
      // loop run for ever. With "in @stateFile@." and the place "/s", the mark is found at 3, 11
      // characters give way to 2, and the search resumes at 5, on the full stop.
      at += place.size();
    }
  }
  return result;
}

// Lowers a copy of the value and lets the entry's rule judge it, so "YES" sets a flag as "yes"
// does. Of the rules in the table, none changes `options` when it returns false.
bool applySetting(const SettingEntry& setting, std::string_view value, Options& options) {
  std::string lower(value);
  // Only A to Z are changed, whatever the locale, so the bytes of other UTF-8 characters pass
  // through intact.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  // The rule gets a view of `lower`, which is gone when this function returns, so a rule must copy
  // what it wants to keep.
  return setting.rule.apply(options, lower);
}

}  // namespace kestrum
