// The command line: what every option sets, and every way to get one wrong.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "app/controls.h"
#include "os/data_directory.h"
#include "os/user_directories.h"

namespace kestrum {
namespace {

using Arguments = std::vector<std::string>;

TEST(CommandLine, NoOptionsIsTheWindowedGame) {
  const Options o = parseCommandLine({});
  EXPECT_FALSE(o.help);
  EXPECT_FALSE(o.version);
  EXPECT_FALSE(o.headless);
  EXPECT_FALSE(o.dataDirectory);
  EXPECT_FALSE(o.keysFile);
  EXPECT_FALSE(o.script.recordFile);
  EXPECT_TRUE(o.script.dumpsAt.empty());
  EXPECT_FALSE(o.script.dumpEnd);
  // This asks whether a value is present, not whether it is zero: `--stop-after 0` sets one, as a
  // case in the next test shows.
  EXPECT_FALSE(o.script.stopAfter);
  EXPECT_FALSE(o.scale);
  // The rate has a number even while the display sets the pace. Giving one, as in `--fps 1`, also
  // turns `displayPace` off, so the two fields have to be read together.
  EXPECT_EQ(o.fps, 70);
  EXPECT_TRUE(o.displayPace);
  EXPECT_FALSE(o.noAspect);
  EXPECT_FALSE(o.fullscreen);
  EXPECT_FALSE(o.stats);
  EXPECT_EQ(o.drawing, Drawing::automatic);
}

// One command line and a predicate on what it must set. The predicate sees the whole Options, so a
// case can check two fields at once, as `--fps 1` does; `what` is printed when it fails.
struct OptionCase {
  Arguments arguments;
  std::function<bool(const Options&)> holds;
  const char* what;
};

// Values are given both as the next argument and after an equals sign, and the ends of the ranges
// are tried: 1 and 16 for `--scale`, 1 and 1000 for `--fps`. Their refused neighbours, such as 0
// and 17, are in BadOptionsAndValuesAreRefused.
TEST(CommandLine, EveryOption) {
  const OptionCase cases[] = {
      {{"--help"}, [](const Options& o) { return o.help; }, "help"},
      {{"--version"}, [](const Options& o) { return o.version; }, "version"},
      {{"--data", "d/x"}, [](const Options& o) { return o.dataDirectory == "d/x"; }, "data"},
      {{"--data=d/x"}, [](const Options& o) { return o.dataDirectory == "d/x"; }, "data="},
      {{"--headless"}, [](const Options& o) { return o.headless; }, "headless"},
      {{"--keys", "k.txt"}, [](const Options& o) { return o.keysFile == "k.txt"; }, "keys"},
      {{"--record", "r.txt"},
       [](const Options& o) { return o.script.recordFile == "r.txt"; },
       "record"},
      {{"--dump-end", "e.png"},
       [](const Options& o) { return o.script.dumpEnd == "e.png"; },
       "dump-end"},
      {{"--stop-after", "0"},
       [](const Options& o) { return o.script.stopAfter == 0u; },
       "stop-after 0"},
      {{"--stop-after", "250"},
       [](const Options& o) { return o.script.stopAfter == 250u; },
       "stop-after"},
      {{"--scale", "1"}, [](const Options& o) { return o.scale == 1; }, "scale 1"},
      {{"--scale", "16"}, [](const Options& o) { return o.scale == 16; }, "scale 16"},
      {{"--fps", "1"}, [](const Options& o) { return o.fps == 1 && !o.displayPace; }, "fps 1"},
      {{"--fps", "display"}, [](const Options& o) { return o.displayPace; }, "fps display"},
      {{"--fps=1000"}, [](const Options& o) { return o.fps == 1000; }, "fps 1000"},
      {{"--no-aspect"}, [](const Options& o) { return o.noAspect; }, "no-aspect"},
      {{"--fullscreen"}, [](const Options& o) { return o.fullscreen == true; }, "fullscreen"},
      {{"--stats"}, [](const Options& o) { return o.stats; }, "stats"},
      {{"--draw-with", "cpu"},
       [](const Options& o) { return o.drawing == Drawing::processor; },
       "draw with the processor"},
      {{"--draw-with=gpu"},
       [](const Options& o) { return o.drawing == Drawing::graphicsCard; },
       "draw with the graphics card"},
      {{"--draw-with", "CPU"},
       [](const Options& o) { return o.drawing == Drawing::processor; },
       "values are read without regard to case"},
      {{"--draw-with", "gpu", "--draw-with", "auto"},
       [](const Options& o) { return o.drawing == Drawing::automatic; },
       "auto, the way back over the config file's choice"},
      {{"-h"}, [](const Options& o) { return o.help; }, "-h is --help"},
      {{"--keys", "a", "--keys", "b"},
       [](const Options& o) { return o.keysFile == "b"; },
       "the last of a repeated option counts"},
  };
  // Each case is parsed from scratch, so nothing carries over from the one before. A false
  // predicate lets the loop go on, but a UsageError thrown here ends the test at that case.
  for (const auto& c : cases) EXPECT_TRUE(c.holds(parseCommandLine(c.arguments))) << c.what;
}

// Unlike `--keys`, where the last one counts, a repeated `--dump-at` adds to the earlier ones.
TEST(CommandLine, DumpAtIsRepeatableAndSplitsAtTheFirstColon) {
  const Options o = parseCommandLine({"--dump-at", "5:a.png", "--dump-at=7:b.png", "--dump-at",
                                      "5:c.png", "--dump-at", "9:dir:x/y.png"});
  // Poll 5 keeps both files in the order given, although poll 7's option stands between them.
  // `9:dir:x/y.png` is cut after the 9, so the name keeps its own colon. Comparing whole maps also
  // catches an entry too many.
  const std::map<std::uint64_t, std::vector<std::string>> expected{
      {5, {"a.png", "c.png"}}, {7, {"b.png"}}, {9, {"dir:x/y.png"}}};
  EXPECT_EQ(o.script.dumpsAt, expected);
}

// An option must take exactly one argument as its value and leave the next to be read as an
// option, even where the value looks like an option's name, as in `--data data`.
TEST(CommandLine, OptionsCombine) {
  const Options o = parseCommandLine({"--headless", "--data", "data", "--keys", "k", "--record",
                                      "r", "--dump-end", "e.png", "--stop-after", "3"});
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.dataDirectory, "data");
  EXPECT_EQ(o.keysFile, "k");
  EXPECT_EQ(o.script.recordFile, "r");
  EXPECT_EQ(o.script.dumpEnd, "e.png");
  EXPECT_EQ(o.script.stopAfter, 3u);
}

TEST(CommandLine, BadOptionsAndValuesAreRefused) {
  // The near misses matter most: a value for an option that takes none, a missing or empty value,
  // a number with something after it (`2x`), and twenty nines, which is more than 64 bits hold.
  // Poll 0 is refused for `--dump-at` though `--stop-after` accepts 0.
  const Arguments cases[] = {
      {"--bogus"},
      {"bogus"},
      {"-x"},
      {"-h=1"},
      {"--h"},
      {"--=x"},
      {"--", "--headless"},
      {"--keys"},
      {"--headless", "--data"},
      {"--data="},
      {"--headless=yes"},
      {"--scale", "0"},
      {"--scale", "17"},
      {"--scale", "x"},
      {"--scale", "2x"},
      {"--fps", "0"},
      {"--fps", "100000"},
      {"--fps", "-5"},
      {"--stop-after", "-1"},
      {"--stop-after", "1.5"},
      {"--stop-after", ""},
      {"--stop-after", "99999999999999999999"},
      {"--dump-at", "x.png"},
      {"--dump-at", "0:x.png"},
      {"--dump-at", "5:"},
      {"--dump-at", ":x.png"},
      {"--dump-at", "-1:x.png"},
      {"--dump-at", "five:x.png"},
      {"--draw-with"},
      {"--draw-with", "opengl"},
      {"--draw-with", "CPUX"},
  };
  for (const auto& arguments : cases) {
    // Brackets around each argument keep an empty one visible: `--stop-after` with an empty value
    // is shown as [--stop-after][].
    std::string shown;
    for (const auto& a : arguments) shown += "[" + a + "]";
    try {
      parseCommandLine(arguments);
      // Reached only when the parser returned without throwing; the failure is recorded and the
      // remaining cases still run.
      ADD_FAILURE() << "accepted " << shown;
    } catch (const UsageError& error) {
      EXPECT_NE(std::string(error.what()), "") << shown;
    }
  }
}

// Only the option's name is looked for, so the rest of these messages can be reworded freely. The
// next test holds some messages to their exact text.
TEST(CommandLine, MessageNamesTheOffendingOption) {
  const std::pair<Arguments, std::string> cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--scale", "0"}, "--scale"},
      {{"--fps", "100000"}, "--fps"},
      {{"--stop-after", "-1"}, "--stop-after"},
      {{"--dump-at", "x.png"}, "--dump-at"},
      {{"--keys"}, "--keys"},
  };
  for (const auto& [arguments, name] : cases) {
    try {
      parseCommandLine(arguments);
      ADD_FAILURE() << "accepted " << name;
    } catch (const UsageError& error) {
      EXPECT_NE(std::string(error.what()).find(name), std::string::npos) << error.what();
    }
  }
}

// An option before the two dashes still counts. After them even `--headless` is a plain argument
// and is refused as one, while `-x` without them is an unknown option.
TEST(CommandLine, TwoDashesEndTheOptionsAndNothingMayFollow) {
  EXPECT_TRUE(parseCommandLine({"--headless", "--"}).headless);
  EXPECT_FALSE(parseCommandLine({"--"}).headless);
  const std::pair<Arguments, std::string> cases[] = {
      {{"bogus"}, "unexpected argument 'bogus'"},
      {{"--headless", "data"}, "unexpected argument 'data'"},
      {{"--", "--headless"}, "unexpected argument '--headless'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--draw-with", "opengl"}, "--draw-with wants auto, cpu or gpu, not 'opengl'"},
      {{"--bogus"}, "unknown option '--bogus'"},
  };
  for (const auto& [arguments, message] : cases) {
    try {
      parseCommandLine(arguments);
      ADD_FAILURE() << "accepted " << message;
    } catch (const UsageError& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
  }
}

// This system's places, and places long enough to need lines of their own.
const HelpPlaces placeCases[] = {
    {dataSearchInWords(), configFileInWords(), stateFileInWords()},
    {"the current folder, %LOCALAPPDATA%\\kestrum, the folder of kestrum.exe",
     "%APPDATA%\\kestrum\\kestrum.conf", "%LOCALAPPDATA%\\kestrum\\window"},
    {std::string(100, 'x') + ", " + std::string(50, 'y'), std::string(90, 'z'), ""},
};

TEST(UsageText, FitsIn79ColumnsAndKeepsEveryWordOfThePlaces) {
  for (const HelpPlaces& places : placeCases) {
    const std::string text = usageText(places);
    std::istringstream lines(text);
    // The whole text with every run of spaces and line breaks made one space, so that a place
    // wrapped over several lines can still be found in one piece.
    std::string words;
    for (std::string line; std::getline(lines, line);) {
      // Words of 100 and 90 characters cannot fit in 79 columns, so their lines are let off the
      // limit. The 50 letters y do fit and earn no exception of their own.
      const bool longWord =
          line.find("xxxxx") != std::string::npos || line.find("zzzzz") != std::string::npos;
      if (!longWord) {
        EXPECT_LE(line.size(), 79u) << line;
      }
      EXPECT_TRUE(line.empty() || line.back() != ' ') << "a space at the end of: " << line;
      std::istringstream inLine(line);
      for (std::string word; inLine >> word;) words += word + " ";
    }
    for (const std::string& place : {places.dataSearch, places.configFile}) {
      std::istringstream inPlace(place);
      std::string placeWords;
      // Joined without a space at the end, so that punctuation straight after the place in the
      // text does not hide it.
      for (std::string word; inPlace >> word;) placeWords += (placeWords.empty() ? "" : " ") + word;
      EXPECT_NE(words.find(placeWords), std::string::npos) << place;
    }
  }
}

// What --classic-keys keeps from the game is what the controls keep in that style, each key
// by the name the table gives it; and the keys' paragraph says the game is silent.
TEST(UsageText, NamesTheKeysTheClassicControlsKeep) {
  const std::string text = usageText(placeCases[0]);
  // The two leading spaces find the option's own entry and not a mention of it within a sentence.
  // The entry is taken to run up to `--modern-keys`, which therefore has to come after it in the
  // text.
  const auto from = text.find("  --classic-keys");
  const auto to = text.find("  --modern-keys");
  // These must stop the test: `substr` throws when it is told to start at `npos`.
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  std::string classic;
  std::istringstream inOption(text.substr(from, to - from));
  // Line breaks become single spaces here too, so a key's name of several words is found even
  // where the text wraps inside it.
  for (std::string word; inOption >> word;) classic += word + " ";
  for (const std::string_view key : hostKeys()) {
    EXPECT_NE(classic.find(key), std::string::npos) << key << " in: " << classic;
  }
  // This is searched in the text as laid out, so the sentence has to stand unbroken on one line.
  EXPECT_NE(text.find("The game is silent, as the old one was."), std::string::npos);
}

}  // namespace
}  // namespace kestrum
