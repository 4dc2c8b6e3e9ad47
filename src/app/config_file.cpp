// Reading kestrum.conf: the known keys, their values, and the messages for everything else.
#include "app/config_file.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "app/option_registry.h"
#include "app/quoted.h"

namespace kestrum {
namespace {

// Gives a view into the caller's text, so it lives no longer than that text. "\r" counts as a
// blank, which lets lines ending in "\r\n" read like those ending in "\n".
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

SettingLines splitSettings(std::string_view text) {
  SettingLines result;
  // Windows editors may begin a UTF-8 file with its byte-order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  int number = 0;
  while (!text.empty()) {
    // Counted before blank and comment lines are skipped, so that the number in a message is the
    // line's place in the file.
    ++number;
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without "\n" must empty the text here: npos + 1 wraps to 0, and substr(0) would
    // give the same line again without end.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    line = trimmed(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    // The first "=" divides the line: "a = b = c" has the key "a" and the value "b = c". An empty
    // value is passed on, for applySetting to judge.
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
      result.problems.push_back({number, inQuotes(line) + " is not \"key = value\""});
      continue;
    }
    const std::string key(trimmed(line.substr(0, equals)));
    const std::string value(trimmed(line.substr(equals + 1)));
    if (key.empty()) {
      result.problems.push_back({number, "a value without a key"});
      continue;
    }
    result.lines.push_back({number, key, value});
  }
  return result;
}

ConfigOutcome applyConfigText(std::string_view text, const std::string& fileName,
                              Options& options) {
  const SettingLines settings = splitSettings(text);
  ConfigOutcome outcome;
  // Told in the order of the lines, whichever check found them; the name shown as it can be
  // printed, since it comes from the environment.
  std::vector<std::pair<int, std::string>> complaints;
  auto complain = [&](int line, const std::string& message) {
    complaints.emplace_back(line, message);
  };
  for (const auto& problem : settings.problems) complain(problem.line, problem.message);
  for (const auto& setting : settings.lines) {
    const SettingEntry* entry = findSetting(setting.key);
    // Tried on a copy: a value refused half-way leaves nothing of itself behind.
    Options changed = options;
    if (entry == nullptr) {
      complain(setting.line, "unknown key " + inQuotes(setting.key));
    } else if (!applySetting(*entry, setting.value, changed)) {
      complain(setting.line,
               setting.key + " wants " + entry->rule.wanted + ", not " + inQuotes(setting.value));
    } else {
      options = std::move(changed);
    }
  }
  std::stable_sort(complaints.begin(), complaints.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [line, message] : complaints) {
    outcome.messages.push_back(printable(fileName, 200) + ":" + std::to_string(line) + ": " +
                               message);
  }
  return outcome;
}

std::string defaultConfigText(const HelpPlaces& places) {
  std::string text =
      "# kestrum's settings: \"key = value\", one a line; \"#\" starts a comment.\n"
      "# The file is " +
      places.configFile +
      ".\n# Options given on the command line win over this file. Every line "
      "below sets the default.\n";
  for (const auto& setting : gameSettings()) {
    text += "\n";
    const std::string comment = withPlaces(setting.comment, places);
    // With "<=" an empty comment still gives one "# " line. For "a\nb", of size 3, the position
    // goes 0, 2, 4 and the loop ends after two lines.
    for (std::size_t at = 0; at <= comment.size();) {
      const std::size_t end = std::min(comment.find('\n', at), comment.size());
      text += "# " + comment.substr(at, end - at) + "\n";
      at = end + 1;
    }
    // A default holding "#" would be cut short there when splitSettings reads this text back.
    text += std::string(setting.key) + " = " + std::string(setting.defaultValue) + "\n";
  }
  return text;
}

}  // namespace kestrum
