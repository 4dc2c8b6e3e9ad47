// Everything a user of kestrum can type or set, each once: the command line, the config file,
// --help, --print-config, the manual page and the shell completion are all made from it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

namespace kestrum {

// What the shell completes after an option that takes a value.
enum class Completion { nothing, directory, file, words };

// Where an option is told of in --help and the manual page, and so whose it is: the window
// options are the window host's (a headless run takes them and leaves them unused), the runs
// without a window are every host's scripted run, the rest the program's.
enum class OptionGroup { data, window, settings, withoutWindow, other };

// A value as a setting or an option takes it, already in lower case; false when it is refused.
struct ValueRule {
  std::string wanted;  // "yes or no", for the message that refuses a value
  std::function<bool(Options&, std::string_view)> apply;
};

// One option of the command line.
struct OptionEntry {
  std::string_view name;      // "--scale"
  std::string_view alias;     // "-h", or empty
  std::string_view argument;  // "N", or empty when it takes no value
  OptionGroup group;
  // Its line or lines in --help, broken where they are to break; "@dataSearch@" stands for
  // the places the data set is looked for. A long line is still wrapped.
  std::string_view help;
  // The config file's key that it sets, and for an option without a value the value it sets;
  // empty for an option that only the command line has.
  std::string_view setting = {};
  std::string_view settingValue = {};
  // What it does with its value, when it sets no setting or takes its value its own way.
  std::function<void(Options&, const std::string&)> apply = {};
  Completion completion = Completion::nothing;
  std::string_view words = {};  // the values to complete, for Completion::words
  std::string_view more = {};   // what the manual page says beyond --help, or empty
};

// One key of the config file.
struct SettingEntry {
  std::string_view key;
  std::string_view defaultValue;  // as --print-config writes it
  // --print-config's comment above it, its lines broken where they are to break, without the
  // "# "; "@stateFile@" stands for the remembered window's file.
  std::string_view comment;
  ValueRule rule;
};

// What --help and the manual page say of a group's options after them, or empty.
std::string_view groupNote(OptionGroup group);

// kestrum's options, in the order --help lists them.
const std::vector<OptionEntry>& gameOptions();

// The config file's keys, in the order --print-config writes them.
const std::vector<SettingEntry>& gameSettings();

// The option of that name or alias, or null.
const OptionEntry* findOption(std::string_view name);

// The config key, or null.
const SettingEntry* findSetting(std::string_view key);

// Applies `value` to the setting, compared without regard to case; false when it is refused.
bool applySetting(const SettingEntry& setting, std::string_view value, Options& options);

// `text` with "@dataSearch@", "@configFile@" and "@stateFile@" replaced by those places.
std::string withPlaces(std::string_view text, const HelpPlaces& places);

}  // namespace kestrum
