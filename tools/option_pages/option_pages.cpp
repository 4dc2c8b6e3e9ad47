// The manual pages' option sections and the bash completions, written from the option tables.
#include "option_pages/option_pages.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string_view>

#include "app/option_registry.h"
#include "picture_tool/tool_options.h"
#include "picture_tool/usage.h"

namespace kestrum {
namespace {

// Turns the option tables into roff text for the manual pages and into bash completion scripts.
// Each of the three public functions first checks the program name, then takes either the game's
// tables or the picture tool's. Both manuals build their entries with optionItem, and both
// completions build their value branches with valueCases. Text goes through roff or roffLines on
// its way into a page, so that characters in the tables are not read as roff markup.
void requireProgram(const std::string& program) {
  if (program != "kestrum" && program != "kestrum-pic") {
    throw std::invalid_argument("no options for " + program);
  }
}

// Text as roff prints it: hyphens that stay hyphens, backslashes shown, no line taken for a
// request.
std::string roff(std::string_view text) {
  std::string result;
  for (const char c : text) {
    if (c == '\\') {
      result += "\\e";
    } else if (c == '-') {
      result += "\\-";
    } else {
      // A newline becomes a space so that roffLines, which breaks at spaces only, can fill the
      // lines afresh.
      result += c == '\n' ? ' ' : c;
    }
  }
  return result;
}

// Escaped text as lines of at most 80 bytes, none taken for a request.
std::string roffLines(std::string_view text) {
  // Escaping comes first, so the width counts the bytes written: a hyphen takes two.
  const std::string escaped = roff(text);
  std::string lines, line;
  auto end = [&] {
    // A dot or an apostrophe at the start of a line marks a roff request. The \& in front prints
    // nothing but takes that first place.
    if (line.starts_with(".") || line.starts_with("'")) line.insert(0, "\\&");
    lines += line + "\n";
    line.clear();
  };
  for (std::size_t at = 0; at < escaped.size();) {
    // With no space left, find gives npos, and the minimum turns that into the end of the text.
    // The last word is then taken whole, and the step past it ends the loop.
    const std::size_t space = std::min(escaped.find(' ', at), escaped.size());
    const std::string word = escaped.substr(at, space - at);
    // The 1 is the joining space: a line of 70 bytes still takes a word of 9, making 80, but not
    // one of 10. Words are not split.
    if (!line.empty() && line.size() + 1 + word.size() > 80) end();
    line += (line.empty() ? "" : " ") + word;
    at = space + 1;
  }
  if (!line.empty()) end();
  return lines;
}

std::string replaced(std::string text, std::string_view mark, std::string_view with) {
  for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
    text.replace(at, mark.size(), with);
    // The search goes on behind the inserted text, so a mark inside it is not replaced again. The
    // mark itself must not be empty, or the search would find a match for ever.
    at += with.size();
  }
  return text;
}

// The places as the manual page names them, where --help names this system's own.
const HelpPlaces manualPlaces{"see THE DATA SET", "$XDG_CONFIG_HOME/kestrum/kestrum.conf",
                              "$XDG_STATE_HOME/kestrum/window"};

std::string optionItem(std::string_view name, std::string_view alias, std::string_view argument,
                       std::string_view help) {
  std::string item = ".TP\n";
  if (!alias.empty()) {
    // BR sets its arguments in turn bold and roman, so both names are bold and the comma between
    // them is not. An option with an alias takes this form even if it has an argument.
    item += ".BR " + roff(alias) + " \", \" " + roff(name) + "\n";
  } else if (!argument.empty()) {
    // The macro joins its arguments without a space, so the one wanted before the argument's name
    // sits inside the quotes.
    item += ".BI " + roff(name) + " \" " + roff(argument) + "\"\n";
  } else {
    item += ".B " + roff(name) + "\n";
  }
  return item + roffLines(help);
}

std::string gameManualOptions() {
  // The order here is the order of the sections on the page. An option whose group is not listed
  // is left out of the manual, so a new group needs a row. The title of several words carries its
  // own quotes to reach the macro as one argument.
  const std::pair<OptionGroup, const char*> groups[] = {
      {OptionGroup::data, "Data"},
      {OptionGroup::window, "Window"},
      {OptionGroup::settings, "Settings"},
      {OptionGroup::withoutWindow, "\"Runs without a window\""},
      {OptionGroup::other, "Other"}};
  std::string text;
  for (const auto& [group, title] : groups) {
    text += std::string(".SS ") + title + "\n";
    // The whole table is read once for each group, which keeps the table's order within a section
    // without needing the groups to be sorted there.
    for (const auto& option : gameOptions()) {
      if (option.group != group) continue;
      text += optionItem(option.name, option.alias, option.argument,
                         withPlaces(option.help, manualPlaces));
      // IP starts a new paragraph at the item's indent, so the extra text still belongs to the
      // option above it.
      if (!option.more.empty()) text += ".IP\n" + roffLines(option.more);
    }
    // PP goes back to the section's margin, so the note reads as being about the group and not its
    // last option.
    if (!groupNote(group).empty()) text += ".PP\n" + roffLines(groupNote(group));
  }
  return text;
}

std::string gameManualSettings() {
  std::string text;
  for (const auto& setting : gameSettings()) {
    // Gives the key in bold with VALUE in italics, the comment, then after a line break a sentence
    // on what VALUE may be. The closing BR puts the default in bold with a roman full stop
    // directly behind it.
    text += ".TP\n.BI \"" + roff(setting.key) + " = \" VALUE\n" +
            roffLines(withPlaces(setting.comment, manualPlaces)) + ".br\n.I VALUE\n" +
            roffLines("is " + setting.rule.wanted + "; the default is") + ".BR " +
            roff(setting.defaultValue) + " .\n";
  }
  return text;
}

std::string toolManualOptions() {
  std::string text;
  for (const auto& option : pictureToolOptions()) {
    // An empty help text keeps an option out of the manual only; optionNames still lists it.
    if (!option.help.empty()) text += optionItem(option.name, "", option.argument, option.help);
  }
  return text;
}

// The lines of a bash `case` that complete the values of options that take one.
std::string valueCases(
    const std::vector<std::pair<std::string, std::pair<Completion, std::string>>>& options) {
  // Options with the same action share one branch. The map is keyed by the action's text and would
  // sort by it, so `order` keeps the sequence in which the actions first came up.
  std::map<std::string, std::vector<std::string>> byAction;
  std::vector<std::string> order;
  for (const auto& [name, kind] : options) {
    const auto& [completion, words] = kind;
    std::string action;
    switch (completion) {
      case Completion::directory:
        action =
            "      compopt -o filenames 2>/dev/null\n"
            "      mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")\n";
        break;
      case Completion::file:
        action =
            "      compopt -o filenames 2>/dev/null\n"
            "      mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n";
        break;
      case Completion::words:
        // The words stand between single quotes in the script, so they must not contain one
        // themselves.
        action = "      mapfile -t COMPREPLY < <(compgen -W '" + words + "' -- \"$cur\")\n";
        break;
      case Completion::nothing:
        // The branch is still needed: its return ends the completion with an empty reply, where
        // falling through would go on to the offers made for other words.
        action = "      # a value of its own kind: nothing to offer\n";
        break;
    }
    // This has to come before the next line, whose lookup creates the entry and would make every
    // action seem known.
    if (!byAction.contains(action)) order.push_back(action);
    byAction[action].push_back(name);
  }
  std::string text;
  for (const auto& action : order) {
    std::string names;
    for (const auto& name : byAction[action]) {
      if (!names.empty()) names += " | ";
      names += name;
    }
    text += "    " + names + ")\n";
    text += action;
    text += "      return\n      ;;\n";
  }
  return text;
}

std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const auto& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

std::string gameCompletion() {
  std::vector<std::pair<std::string, std::pair<Completion, std::string>>> withValues;
  std::vector<std::string> names;
  for (const auto& option : gameOptions()) {
    names.emplace_back(option.name);
    // Only options with an argument get a branch, as the word after any other option is not its
    // value.
    if (!option.argument.empty()) {
      withValues.push_back(
          {std::string(option.name), {option.completion, std::string(option.words)}});
    }
  }
  // The script looks at the word before the cursor first, so a value is completed as a value even
  // when it starts with a hyphen. Option names are offered only for a word that starts with one,
  // and otherwise the reply stays empty.
  return "# bash completion for kestrum, made from its options by the build   -*- shell-script "
         "-*-\n"
         "\n"
         "_kestrum() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]}\n"
         "  local previous=${COMP_WORDS[COMP_CWORD - 1]}\n"
         "  COMPREPLY=()\n"
         "  # After --, the game takes nothing more.\n"
         "  local i\n"
         "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
         "    [[ ${COMP_WORDS[i]} == -- ]] && return\n"
         "  done\n"
         "  case $previous in\n" +
         valueCases(withValues) +
         "  esac\n"
         "  if [[ $cur == -* ]]; then\n"
         "    mapfile -t COMPREPLY < <(compgen -W '" +
         joined(names) +
         "' -- \"$cur\")\n"
         "  fi\n"
         "}\n"
         "complete -F _kestrum kestrum\n";
}

std::string toolCompletion() {
  std::vector<std::string> firstWords, paletteWords;
  for (const auto& command : commandNames()) {
    // Commands of two words are split, since bash completes one word at a time: the 8 bytes cut
    // off are "palette" and its space. The word "palette" itself is offered once, when the first
    // such command turns up.
    if (command.starts_with("palette ")) {
      paletteWords.push_back(command.substr(8));
      if (paletteWords.size() == 1) firstWords.emplace_back("palette");
    } else {
      firstWords.push_back(command);
    }
  }
  std::vector<std::pair<std::string, std::pair<Completion, std::string>>> withValues;
  for (const auto& option : pictureToolOptions()) {
    // These can stand in place of a command. --help is also offered after "palette", where a
    // second command word would go.
    if (option.scope == ToolScope::firstWord || option.name == "--help") {
      firstWords.emplace_back(option.name);
    }
    if (option.name == "--help") paletteWords.emplace_back(option.name);
    if (!option.argument.empty()) {
      withValues.push_back(
          {std::string(option.name), {option.completion, std::string(option.words)}});
    }
  }
  // Each command's options, by the table's rule of which command takes which.
  std::string commandCases;
  for (const auto& command : commandNames()) {
    std::vector<std::string> names;
    for (const auto& option : pictureToolOptions()) {
      if (findToolOption(option.name, command) != nullptr) names.emplace_back(option.name);
    }
    // The quotes make a name of two words one pattern, matching the script's `command` after it
    // has joined its first two words with a space.
    commandCases += "      '" + command + "') options='" + joined(names) + "' ;;\n";
  }
  // The first word, and the second after "palette", are completed from fixed lists and return
  // early. Later words are tried as an option's value, then as an option name, and last as a file
  // name. A command without a branch of its own keeps the starting list of --help and --.
  return "# bash completion for kestrum-pic, made from its options by the build   -*- shell-script "
         "-*-\n"
         "\n"
         "_kestrum_pic() {\n"
         "  local cur=${COMP_WORDS[COMP_CWORD]}\n"
         "  local previous=${COMP_WORDS[COMP_CWORD - 1]}\n"
         "  COMPREPLY=()\n"
         "  if ((COMP_CWORD == 1)); then\n"
         "    mapfile -t COMPREPLY < <(compgen -W '" +
         joined(firstWords) +
         "' -- \"$cur\")\n"
         "    return\n"
         "  fi\n"
         "  local command=${COMP_WORDS[1]}\n"
         "  if [[ $command == palette ]]; then\n"
         "    if ((COMP_CWORD == 2)); then\n"
         "      mapfile -t COMPREPLY < <(compgen -W '" +
         joined(paletteWords) +
         "' -- \"$cur\")\n"
         "      return\n"
         "    fi\n"
         "    command+=\" ${COMP_WORDS[2]}\"\n"
         "  fi\n"
         "  case $previous in\n" +
         valueCases(withValues) +
         "  esac\n"
         "  if [[ $cur == -* ]]; then\n"
         "    local options='--help --'\n"
         "    case $command in\n" +
         commandCases +
         "    esac\n"
         "    mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$cur\")\n"
         "    return\n"
         "  fi\n"
         "  compopt -o filenames 2>/dev/null\n"
         "  mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
         "}\n"
         "complete -F _kestrum_pic kestrum-pic\n";
}

}  // namespace

std::string completionScript(const std::string& program) {
  // Without this check, any unknown name would get the picture tool's script.
  requireProgram(program);
  return program == "kestrum" ? gameCompletion() : toolCompletion();
}

std::string manualPage(const std::string& program, const std::string& page) {
  requireProgram(program);
  const bool game = program == "kestrum";
  const std::string options = game ? gameManualOptions() : toolManualOptions();
  // The mark is a roff comment on a line of its own. Finding none is an error, because the
  // replacement would otherwise change nothing and the page would come out without its options.
  if (page.find(".\\\" [options]\n") == std::string::npos) {
    throw std::invalid_argument("the manual page of " + program + " has no [options] line");
  }
  std::string text = replaced(page, ".\\\" [options]\n", options);
  // Only the game's page has settings. In the other page such a line would stay as it is, a
  // comment that prints nothing.
  if (game) {
    if (text.find(".\\\" [settings]\n") == std::string::npos) {
      throw std::invalid_argument("the manual page of kestrum has no [settings] line");
    }
    text = replaced(text, ".\\\" [settings]\n", gameManualSettings());
  }
  return text;
}

std::vector<std::string> optionNames(const std::string& program) {
  requireProgram(program);
  std::vector<std::string> names;
  if (program == "kestrum") {
    for (const auto& option : gameOptions()) {
      names.emplace_back(option.name);
      // An alias follows its name as an entry of its own, while the completion script offers the
      // name alone. Names are plain here, without roff escapes.
      if (!option.alias.empty()) names.emplace_back(option.alias);
    }
  } else {
    for (const auto& option : pictureToolOptions()) names.emplace_back(option.name);
  }
  return names;
}

}  // namespace kestrum
