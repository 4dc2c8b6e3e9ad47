// Parsing kestrum's options; every bad value is refused before anything runs.
#include "app/command_line.h"

#include <algorithm>

#include "app/option_registry.h"
#include "app/quoted.h"

namespace kestrum {

Options parseCommandLine(const std::vector<std::string>& arguments, Options base) {
  Options options = std::move(base);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // "--" ends the options; the game takes no other arguments, so nothing may follow it.
    if (argument == "--") {
      if (i + 1 < arguments.size()) {
        throw UsageError("unexpected argument " + inQuotes(arguments[i + 1]));
      }
      break;
    }
    if (!argument.starts_with("-")) throw UsageError("unexpected argument " + inQuotes(argument));
    // Only a long option takes its value after "=".
    const auto equals = argument.starts_with("--") ? argument.find('=') : std::string::npos;
    const std::string name = argument.substr(0, equals);
    const OptionEntry* option = findOption(name);
    // "--" has an entry of its own, for the help and the completion, but is not an option.
    if (option == nullptr || (!option->apply && option->setting.empty())) {
      throw UsageError("unknown option " + inQuotes(argument));
    }
    const bool takesValue = !option->argument.empty();
    std::string value;
    if (equals != std::string::npos) {
      if (!takesValue) throw UsageError(name + " takes no value");
      value = argument.substr(equals + 1);
    } else if (takesValue) {
      if (i + 1 == arguments.size()) throw UsageError(name + " wants a value");
      value = arguments[++i];
    }
    if (takesValue && value.empty()) throw UsageError(name + " wants a value");
    if (option->apply) {
      option->apply(options, value);
      continue;
    }
    // The rest set what the config file sets, read by the same rules.
    const SettingEntry& setting = *findSetting(option->setting);
    if (!takesValue) value = option->settingValue;
    if (!applySetting(setting, value, options)) {
      throw UsageError(name + " wants " + setting.rule.wanted + ", not " + inQuotes(value));
    }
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

// An option's entry in --help: its name in a column of 18, its help beside it, a line of the
// help on each line and a long one wrapped.
std::string helpEntry(const OptionEntry& option, const HelpPlaces& places) {
  std::string first = "  ";
  if (!option.alias.empty()) first += std::string(option.alias) + ", ";
  first += option.name;
  if (!option.argument.empty()) first += " " + std::string(option.argument);
  first.resize(std::max<std::size_t>(first.size() + 1, 19), ' ');
  std::string text;
  const std::string help = withPlaces(option.help, places);
  std::size_t at = 0;
  do {
    const std::size_t end = std::min(help.find('\n', at), help.size());
    text += wrapped(text.empty() ? first : std::string(19, ' '),
                    std::string_view(help).substr(at, end - at), 20);
    at = end + 1;
  } while (at <= help.size());
  return text;
}

std::string groupHelp(OptionGroup group, const HelpPlaces& places) {
  std::string text;
  for (const auto& option : gameOptions()) {
    if (option.group == group) text += helpEntry(option, places);
  }
  return text;
}

}  // namespace

std::string usageText(const HelpPlaces& places) {
  // The question's "(J/N)" would end a plain raw string.
  return R"usage(Usage: kestrum [OPTION]...
Dodge the missile. With no options the game opens a window on its title; any
key starts.

Keys: 8, Up or keypad 8 move the craft up; 2, Down or keypad 2 down. At the
question "Will du Play again (J/N)", J or Y plays again and N ends. Esc, Ctrl+Q
or F10 quits, F11 or Alt+Enter toggles fullscreen, PrintScreen or F12 saves a
PNG of the window's picture and F9 starts and ends a GIF clip, in the directory
the game started in (started from the desktop: Pictures/kestrum). Gamepad:
d-pad or left stick up and down, A or Start for J, B or Back for N, Guide (or
Back and Start) quits. The game is silent, as the old one was.

Data:
)usage" + groupHelp(OptionGroup::data, places) +
         "\nWindow:\n" + groupHelp(OptionGroup::window, places) + "\nSettings:\n" +
         wrapped("  Each window option can also be set in",
                 places.configFile + ", \"key = value\" lines; the command line wins over it.", 2) +
         groupHelp(OptionGroup::settings, places) + "\nRuns without a window:\n" +
         groupHelp(OptionGroup::withoutWindow, places) + "  " +
         std::string(groupNote(OptionGroup::withoutWindow)) + "\n\n" +
         groupHelp(OptionGroup::other, places) +
         R"usage(
Exit status: 0 when the game ran, even when it ended with a run-time error
report; 1 when a screen dump, the recording or standard output cannot be
written ("write error"), or an output would replace a data file or the key
script; 2 for bad options or a key script that cannot be used.
)usage";
}

}  // namespace kestrum
