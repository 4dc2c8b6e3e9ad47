// The config file: "key = value" lines with comments, for the window's and the controls' options.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

namespace kestrum {

// One "key = value" line of a settings file, with its line number (from 1).
struct SettingLine {
  int line = 0;
  std::string key;
  std::string value;
};

// A line that is not "key = value", a comment or blank.
struct SettingProblem {
  int line = 0;
  std::string message;
};

struct SettingLines {
  std::vector<SettingLine> lines;
  std::vector<SettingProblem> problems;
};

// "#" starts a comment, anywhere on a line; blanks around keys and values do not count.
SettingLines splitSettings(std::string_view text);

// What reading the config file came to: each message names the file and a line left out.
struct ConfigOutcome {
  std::vector<std::string> messages;
  bool everyLineUsed() const { return messages.empty(); }
};

// Applies the file's settings to `options`, line by line: a line that is not "key = value", an
// unknown key or a bad value is left out and told, and the good lines apply all the same, so that
// one slip does not lose the scale and the rate set on the lines around it.
ConfigOutcome applyConfigText(std::string_view text, const std::string& fileName, Options& options);

// The text of a config file that sets every option to its default, each one explained.
std::string defaultConfigText(const HelpPlaces& places);

}  // namespace kestrum
