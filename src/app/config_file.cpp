// Reading kestrum.conf: the known keys, their values, and the messages for everything else.
#include "app/config_file.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "app/quoted.h"

namespace kestrum {
namespace {

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::optional<bool> yesOrNo(const std::string& value) {
  if (value == "yes" || value == "true" || value == "on" || value == "1") return true;
  if (value == "no" || value == "false" || value == "off" || value == "0") return false;
  return std::nullopt;
}

std::optional<int> wholeNumber(const std::string& value, int low, int high) {
  int number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (value.empty() || error != std::errc{} || end != value.data() + value.size() || number < low ||
      number > high) {
    return std::nullopt;
  }
  return number;
}

// A setting: its key, what its values mean, and how one is applied; the error says what is
// wanted when the value is refused.
struct SettingRule {
  std::string_view key;
  std::string_view wanted;
  std::function<bool(Options&, const std::string&)> apply;
};

SettingRule flag(std::string_view key, bool Options::*member, bool invert = false) {
  return {key, "yes or no", [member, invert](Options& o, const std::string& v) {
            const auto value = yesOrNo(v);
            if (value) o.*member = *value != invert;
            return value.has_value();
          }};
}

const std::vector<SettingRule>& settingRules() {
  static const std::vector<SettingRule> rules{
      {"scale", "auto or a whole number from 1 to 16",
       [](Options& o, const std::string& v) {
         if (v == "auto") {
           o.scale.reset();
           return true;
         }
         const auto scale = wholeNumber(v, 1, maxScale);
         if (scale) o.scale = *scale;
         return scale.has_value();
       }},
      {"fps", "a whole number from 1 to 1000",
       [](Options& o, const std::string& v) {
         const auto fps = wholeNumber(v, 1, maxFps);
         if (fps) o.fps = *fps;
         return fps.has_value();
       }},
      {"aspect", "4:3 or square",
       [](Options& o, const std::string& v) {
         if (v != "4:3" && v != "square") return false;
         o.noAspect = v == "square";
         return true;
       }},
      {"fullscreen", "yes, no or auto",
       [](Options& o, const std::string& v) {
         if (v == "auto") {
           o.fullscreen.reset();
           return true;
         }
         const auto value = yesOrNo(v);
         if (value) o.fullscreen = *value;
         return value.has_value();
       }},
      flag("stats", &Options::stats),
      flag("remember-window", &Options::rememberWindow),
      flag("title", &Options::title),
      {"controls", "modern or classic",
       [](Options& o, const std::string& v) {
         if (v != "modern" && v != "classic") return false;
         o.classicKeys = v == "classic";
         return true;
       }},
      flag("pause-when-unfocused", &Options::focusPause),
      flag("gamepad", &Options::gamepad),
  };
  return rules;
}

}  // namespace

SettingLines splitSettings(std::string_view text) {
  SettingLines result;
  // Windows editors may begin a UTF-8 file with its byte-order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  int number = 0;
  while (!text.empty()) {
    ++number;
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    line = trimmed(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
      result.problems.push_back({number, quoted(line) + " is not \"key = value\""});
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
  Options changed = options;
  for (const auto& setting : settings.lines) {
    const SettingRule* rule = nullptr;
    for (const auto& candidate : settingRules()) {
      if (candidate.key == setting.key) rule = &candidate;
    }
    if (rule == nullptr) {
      complain(setting.line, "unknown key " + quoted(setting.key));
    } else if (!rule->apply(changed, setting.value)) {
      complain(setting.line, setting.key + " wants " + std::string(rule->wanted) + ", not " +
                                 quoted(setting.value));
    }
  }
  std::stable_sort(complaints.begin(), complaints.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [line, message] : complaints) {
    outcome.messages.push_back(printable(fileName, 200) + ":" + std::to_string(line) + ": " +
                               message);
  }
  if (outcome.messages.empty()) {
    options = std::move(changed);
    outcome.applied = true;
  }
  return outcome;
}

std::string defaultConfigText(const HelpPlaces& places) {
  return R"(# kestrum's settings: "key = value", one a line; "#" starts a comment.
# The file is )" +
         places.configFile +
         R"(.
# Options given on the command line win over this file. Every line below sets the default.

# The window's size as a whole multiple of 320x200 (1 to 16), or auto: the size the window had
# when the game last ended, else the largest that fits the desktop. (--scale)
scale = auto

# Frames per second, 1 to 1000. (--fps)
fps = 70

# 4:3, the shape of the old display, or square pixels. (--aspect, --no-aspect)
aspect = 4:3

# Start in fullscreen (yes), in a window (no), or as the game was left last time (auto).
# F11 and Alt+Enter toggle it while the game runs. (--fullscreen, --windowed)
fullscreen = auto

# Keep the window's size and fullscreen state for the next run, in
# )" + places.stateFile +
         R"(.
remember-window = yes

# Show the title picture at start-up until a key is pressed. (--title, --no-title)
title = yes

# modern: the arrow keys and the keypad's 8 and 2 (with Num Lock on or off) move the craft,
# Ctrl+Q and F10 quit, F11 toggles fullscreen. classic: every key types what it typed on the
# old machine, so only "8" and "2" move the craft. (--modern-keys, --classic-keys)
controls = modern

# Pause the game while its window has no focus or is minimised. (--focus-pause,
# --no-focus-pause)
pause-when-unfocused = yes

# Play with a gamepad: d-pad or left stick up and down move the craft, A or Start answers J,
# B or Back answers N, Guide (or Back and Start together) quits. (--gamepad, --no-gamepad)
gamepad = yes

# Print frame-rate and CPU-time figures on stderr at the end. (--stats, --no-stats)
stats = no
)";
}

}  // namespace kestrum
