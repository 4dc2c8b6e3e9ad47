// Parsing kestrum's options; every bad value is refused before anything runs.
#include "app/command_line.h"
#include "app/quoted.h"

#include <charconv>
#include <functional>

namespace kestrum {
namespace {

template <typename Number>
Number number(const std::string& option, const std::string& text, Number low, Number high) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value < low ||
      value > high) {
    throw UsageError(option + " wants a whole number from " + std::to_string(low) + " to " +
                     std::to_string(high) + ", not " + quoted(text));
  }
  return value;
}

void addDump(Options& options, const std::string& value) {
  const auto colon = value.find(':');
  if (colon == std::string::npos || colon + 1 == value.size()) {
    throw UsageError("--dump-at wants POLL:FILE, not " + quoted(value));
  }
  const auto poll = number<std::uint64_t>("--dump-at", value.substr(0, colon), 1, UINT64_MAX);
  options.script.dumpsAt[poll].push_back(value.substr(colon + 1));
}

Drawing drawing(const std::string& value) {
  if (value == "cpu") return Drawing::processor;
  if (value == "gpu") return Drawing::graphicsCard;
  throw UsageError("--draw-with wants cpu or gpu, not " + quoted(value));
}

struct OptionRule {
  std::string_view name;
  bool takesValue;
  std::function<void(Options&, const std::string&)> apply;
};

const std::vector<OptionRule>& optionRules() {
  static const std::vector<OptionRule> rules{
      {"--help", false, [](Options& o, const std::string&) { o.help = true; }},
      {"--version", false, [](Options& o, const std::string&) { o.version = true; }},
      {"--data", true, [](Options& o, const std::string& v) { o.dataDirectory = v; }},
      {"--headless", false, [](Options& o, const std::string&) { o.headless = true; }},
      {"--keys", true, [](Options& o, const std::string& v) { o.keysFile = v; }},
      {"--record", true, [](Options& o, const std::string& v) { o.script.recordFile = v; }},
      {"--dump-at", true, addDump},
      {"--dump-end", true, [](Options& o, const std::string& v) { o.script.dumpEnd = v; }},
      {"--force", false,
       [](Options& o, const std::string&) { o.script.outputRules.replaceProtected = true; }},
      {"--stop-after", true,
       [](Options& o, const std::string& v) {
         o.script.stopAfter = number<std::uint64_t>("--stop-after", v, 0, UINT64_MAX - 1);
       }},
      {"--scale", true,
       [](Options& o, const std::string& v) { o.scale = number("--scale", v, 1, maxScale); }},
      {"--fps", true,
       [](Options& o, const std::string& v) { o.fps = number("--fps", v, 1, maxFps); }},
      {"--no-aspect", false, [](Options& o, const std::string&) { o.noAspect = true; }},
      {"--fullscreen", false, [](Options& o, const std::string&) { o.fullscreen = true; }},
      {"--stats", false, [](Options& o, const std::string&) { o.stats = true; }},
      {"--draw-with", true, [](Options& o, const std::string& v) { o.drawing = drawing(v); }},
      {"--print-config", false, [](Options& o, const std::string&) { o.printConfig = true; }},
      // Each setting the config file can turn on has its way back here, so that the command
      // line always wins.
      {"--aspect", false, [](Options& o, const std::string&) { o.noAspect = false; }},
      {"--windowed", false, [](Options& o, const std::string&) { o.fullscreen = false; }},
      {"--no-stats", false, [](Options& o, const std::string&) { o.stats = false; }},
      {"--title", false, [](Options& o, const std::string&) { o.title = true; }},
      {"--no-title", false, [](Options& o, const std::string&) { o.title = false; }},
      {"--classic-keys", false, [](Options& o, const std::string&) { o.classicKeys = true; }},
      {"--modern-keys", false, [](Options& o, const std::string&) { o.classicKeys = false; }},
      {"--focus-pause", false, [](Options& o, const std::string&) { o.focusPause = true; }},
      {"--no-focus-pause", false, [](Options& o, const std::string&) { o.focusPause = false; }},
      {"--gamepad", false, [](Options& o, const std::string&) { o.gamepad = true; }},
      {"--no-gamepad", false, [](Options& o, const std::string&) { o.gamepad = false; }},
  };
  return rules;
}

}  // namespace

Options parseCommandLine(const std::vector<std::string>& arguments, Options base) {
  Options options = std::move(base);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // "--" ends the options; the game takes no other arguments, so nothing may follow it.
    if (argument == "--") {
      if (i + 1 < arguments.size()) {
        throw UsageError("unexpected argument " + quoted(arguments[i + 1]));
      }
      break;
    }
    if (!argument.starts_with("-")) throw UsageError("unexpected argument " + quoted(argument));
    const auto equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const OptionRule* rule = nullptr;
    for (const auto& candidate : optionRules()) {
      if (candidate.name == name) rule = &candidate;
    }
    if (rule == nullptr || !argument.starts_with("--")) {
      throw UsageError("unknown option " + quoted(argument));
    }
    std::string value;
    if (equals != std::string::npos) {
      if (!rule->takesValue) throw UsageError(name + " takes no value");
      value = argument.substr(equals + 1);
    } else if (rule->takesValue) {
      if (i + 1 == arguments.size()) throw UsageError(name + " wants a value");
      value = arguments[++i];
    }
    if (rule->takesValue && value.empty()) throw UsageError(name + " wants a value");
    rule->apply(options, value);
  }
  return options;
}

namespace {

// `words` after `first` and a space, broken into lines of at most 79 columns, each further one
// indented; a word longer than a line gets a line of its own.
std::string wrapped(std::string first, std::string_view words, std::size_t indent) {
  constexpr std::size_t width = 79;
  std::string text, line = std::move(first);
  bool lineHasWord = !line.empty();
  for (std::size_t at = 0; at < words.size();) {
    const std::size_t end = std::min(words.find(' ', at), words.size());
    const std::string_view word = words.substr(at, end - at);
    if (lineHasWord && line.size() + 1 + word.size() > width) {
      text += line + "\n";
      line.assign(indent, ' ');
      lineHasWord = false;
    }
    line += (lineHasWord ? " " : "") + std::string(word);
    lineHasWord = true;
    at = end + 1;
  }
  return text + line + "\n";
}

}  // namespace

std::string usageText(const HelpPlaces& places) {
  // The question's "(J/N)" would end a plain raw string.
  return R"usage(Usage: kestrum [OPTION]...
Dodge the missile. With no options the game opens a window on its title; any
key starts.

Keys: 8, Up or keypad 8 move the craft up; 2, Down or keypad 2 down. At the
question "Will du Play again (J/N)", J plays again and N ends. Ctrl+Q or F10
quits, F11 or Alt+Enter toggles fullscreen, PrintScreen saves a PNG in the
directory the game started in. Gamepad: d-pad or left stick up and down, A or
Start for J, B or Back for N, Guide (or Back and Start) quits.

Data:
)usage" +
         wrapped("  --data DIR        read the data files da1.dat to da6.dat in DIR; without it,",
                 "the first place that holds da5.dat: " + places.dataSearch, 20) +
         R"usage(
Window:
  --scale N         N times 320x240, the 4:3 shape (1 to 16); without it the
                    size the window had last time, else the largest that fits
                    in 80% of the desktop
  --fps N           frames per second (1 to 1000; default 70)
  --no-aspect       square pixels, 320x200 a step, instead of the 4:3 shape
  --aspect          the 4:3 shape (the default)
  --fullscreen      start in fullscreen
  --windowed        start in a window (without either: as it was left last)
  --no-title        start the game at once, without the title picture
  --title           show the title picture until a key is pressed (default)
  --classic-keys    every key types what it typed on the old machine: only 8
                    and 2 move, and no key quits but closing the window
  --modern-keys     the arrows and the keypad move, Ctrl+Q and F10 quit
                    (the default)
  --no-focus-pause  play on while the window has no focus or is minimised
  --focus-pause     wait while the window has no focus (the default)
  --no-gamepad      ignore gamepads
  --gamepad         play with gamepads too (the default)
  --stats           print frame-rate, key-to-present and CPU-time figures on
                    stderr at the end
  --no-stats        do not (the default)
  --draw-with WHO   cpu: the processor draws the picture and hands it to the
                    display; gpu: the graphics card enlarges it (default: the
                    graphics card, unless its OpenGL runs on the processor)

Settings:
)usage" +
         wrapped("  Each window option can also be set in",
                 places.configFile + ", \"key = value\" lines; the command line wins over it.", 2) +
         R"usage(  --print-config    write a config file of the defaults, each explained, and
                    exit

Runs without a window:
  --headless        no window and no real time: pauses take no time and the
                    error report never waits for a key
  --keys FILE       feed the keyboard from a key script: "POLL KEY" a line,
                    "#" starts a comment; KEY is a character, a name (space
                    enter esc backspace tab ctrl-c ctrl-break up down left
                    right home end pgup pgdn ins del f1..f12), 0xHH or ext:0xHH
  --record FILE     write every key the game takes as a script for --keys
  --dump-at N:FILE  save the screen as a PNG when key poll N is about to be
                    served (may be given more than once)
  --dump-end FILE   save the screen as a PNG when the program ends
  --force           let the dumps and the recording replace a read-only file
                    or one with other hard links (never a data file or the
                    key script)
  --stop-after N    end the program when N key polls have been served
                    (without it, a headless run ends after 100000 polls that
                    find no key while the script is used up or its next key is
                    further away than that)
  A key script, --dump-at and --stop-after also skip the window's title.

  --help            show this text and exit
  --version         show the version and exit
  --                end of the options

Exit status: 0 when the game ran, even when it ended with a run-time error
report; 1 when a screen dump, the recording or standard output cannot be
written ("write error"), or an output would replace a data file or the key
script; 2 for bad options or a key script that cannot be used.
)usage";
}

}  // namespace kestrum
