// The option table against what is made from it in the program: every option is read by the
// command line and told by --help, every setting read by the config file and written by
// --print-config, and an option that sets a setting means what the file's line means. An
// option or a setting added to the table is checked here without a word more. (The manual
// pages and the completions are checked against the same table by the packaging tests.)
#include "app/option_registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/config_file.h"
#include "app/controls.h"

namespace kestrum {
namespace {

using Arguments = std::vector<std::string>;

const HelpPlaces places{"here", "the config file", "the window file"};

// A value the option takes.
std::string sampleValue(const OptionEntry& option) {
  if (option.completion == Completion::words) {
    return std::string(option.words.substr(0, option.words.find(' ')));
  }
  if (option.argument == "N" || option.argument == "N|display") return "2";
  if (option.argument == "N:FILE") return "3:x.png";
  return "x";
}

Arguments given(const OptionEntry& option) {
  Arguments arguments{std::string(option.name)};
  if (!option.argument.empty()) arguments.push_back(sampleValue(option));
  return arguments;
}

// What the window and the controls take from the options, for comparing two sets of them.
std::string settingsOf(const Options& o) {
  std::ostringstream text;
  text << "scale " << o.scale.value_or(0) << " fps " << o.fps << " display pace " << o.displayPace
       << " square " << o.noAspect << " fullscreen " << (o.fullscreen ? int{*o.fullscreen} : -1)
       << " stats " << o.stats << " drawing " << static_cast<int>(o.drawing) << " title " << o.title
       << " classic " << o.classicKeys << " focus pause " << o.focusPause << " gamepad "
       << o.gamepad << " remember " << o.rememberWindow << " clip key "
       << (o.clipKey ? static_cast<int>(*o.clipKey) : -1) << " clip shape "
       << (o.clipFourByThree ? int{*o.clipFourByThree} : -1);
  return text.str();
}

bool isOption(const OptionEntry& option) {
  return option.name != "--";
}

TEST(OptionRegistry, EveryOptionIsReadByTheCommandLine) {
  for (const auto& option : gameOptions()) {
    if (!isOption(option)) continue;
    SCOPED_TRACE(std::string(option.name));
    EXPECT_NO_THROW(parseCommandLine(given(option)));
    if (!option.alias.empty()) {
      EXPECT_NO_THROW(parseCommandLine({std::string(option.alias)}));
    }
    if (option.argument.empty()) {
      EXPECT_THROW(parseCommandLine({std::string(option.name) + "=1"}), UsageError);
    } else {
      EXPECT_THROW(parseCommandLine({std::string(option.name)}), UsageError);
      EXPECT_NO_THROW(parseCommandLine({std::string(option.name) + "=" + sampleValue(option)}));
    }
  }
  EXPECT_NO_THROW(parseCommandLine({"--"}));
}

TEST(OptionRegistry, EveryOptionHasItsLineInTheHelp) {
  const std::string help = usageText(places);
  for (const auto& option : gameOptions()) {
    std::string entry = "\n  ";
    if (!option.alias.empty()) entry += std::string(option.alias) + ", ";
    entry += option.name;
    if (!option.argument.empty()) entry += " " + std::string(option.argument);
    EXPECT_NE(help.find(entry + "  "), std::string::npos) << entry;
  }
}

TEST(OptionRegistry, AnOptionThatSetsASettingMeansWhatTheFileSays) {
  for (const auto& option : gameOptions()) {
    if (option.setting.empty()) continue;
    SCOPED_TRACE(std::string(option.name));
    const SettingEntry* setting = findSetting(option.setting);
    ASSERT_NE(setting, nullptr) << "no setting " << option.setting;
    const std::string value =
        option.argument.empty() ? std::string(option.settingValue) : sampleValue(option);
    Options fromFile;
    const std::string line = std::string(option.setting) + " = " + value;
    ASSERT_TRUE(applyConfigText(line, "k", fromFile).everyLineUsed()) << line;
    EXPECT_EQ(settingsOf(parseCommandLine(given(option))), settingsOf(fromFile)) << line;
    // The command line wins, whatever the file said: over the file's default line too.
    Options overDefault;
    const std::string defaultLine =
        std::string(option.setting) + " = " + std::string(setting->defaultValue);
    ASSERT_TRUE(applyConfigText(defaultLine, "k", overDefault).everyLineUsed());
    EXPECT_EQ(settingsOf(parseCommandLine(given(option), overDefault)), settingsOf(fromFile));
    // --print-config names the option beside the setting.
    EXPECT_NE(setting->comment.find(option.name), std::string_view::npos)
        << setting->key << "'s comment";
  }
}

TEST(OptionRegistry, EverySettingIsWrittenByPrintConfigAndReadBack) {
  const std::string printed = defaultConfigText(places);
  for (const auto& setting : gameSettings()) {
    SCOPED_TRACE(std::string(setting.key));
    const std::string line = std::string(setting.key) + " = " + std::string(setting.defaultValue);
    EXPECT_NE(printed.find("\n" + line + "\n"), std::string::npos);
    Options options;
    EXPECT_TRUE(applyConfigText(line, "k", options).everyLineUsed());
    EXPECT_EQ(settingsOf(options), settingsOf(Options{})) << "the default is the default";
    // Every option the comment names sets this very setting.
    const std::string_view comment = setting.comment;
    for (auto at = comment.find("--"); at != std::string_view::npos; at = comment.find("--", at)) {
      const auto end = comment.find_first_of(",) \n", at);
      const std::string_view name = comment.substr(at, end - at);
      const OptionEntry* option = findOption(name);
      ASSERT_NE(option, nullptr) << name;
      EXPECT_EQ(option->setting, setting.key) << name;
      at = end;
    }
  }
  EXPECT_EQ(splitSettings(printed).lines.size(), gameSettings().size());
}

// The words on the controls, which --help, --print-config and the manual page print, name every
// key the window keeps for itself in both styles, as the controls table has them.
TEST(OptionRegistry, TheControlsWordsNameEveryKeyTheWindowKeeps) {
  const SettingEntry* controls = findSetting("controls");
  const OptionEntry* classic = findOption("--classic-keys");
  ASSERT_NE(controls, nullptr);
  ASSERT_NE(classic, nullptr);
  ASSERT_FALSE(hostKeys().empty());
  for (const std::string_view key : hostKeys()) {
    EXPECT_NE(controls->comment.find(key), std::string_view::npos) << key;
    EXPECT_NE(classic->help.find(key), std::string_view::npos) << key;
  }
}

TEST(OptionRegistry, NamesAreTakenOnce) {
  std::vector<std::string_view> names;
  for (const auto& option : gameOptions()) {
    for (const auto name : {option.name, option.alias}) {
      if (name.empty()) continue;
      EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
      names.push_back(name);
    }
  }
  std::vector<std::string_view> keys;
  for (const auto& setting : gameSettings()) {
    EXPECT_EQ(std::count(keys.begin(), keys.end(), setting.key), 0) << setting.key;
    keys.push_back(setting.key);
  }
}

}  // namespace
}  // namespace kestrum
