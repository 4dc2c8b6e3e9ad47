// The config file: every key and its values, comments, what is refused, and the command line
// winning over it.
#include "app/config_file.h"

#include <gtest/gtest.h>

#include <functional>

namespace kestrum {
namespace {

// Hands short texts to applyConfigText and looks at the two things it leaves behind: the Options
// it changes in place, and a ConfigOutcome with the messages and whether every line was used.
// Tables carry the single-line rows, good and refused, and each row starts from a fresh Options,
// so no row can lean on another. Longer texts then show how lines act together. The last two tests
// join the reader to parseCommandLine, which starts from the file's Options, and to
// defaultConfigText, whose output is read back.
struct SettingCase {
  const char* text;
  std::function<bool(const Options&)> holds;
};

TEST(ConfigFile, EveryKeyAndItsValues) {
  // A row looks only at the fields its key governs. For fps there are two: a number must leave
  // displayPace false, while display sets it and puts 70 in fps. For clip-key, none leaves the
  // optional empty.
  const SettingCase cases[] = {
      {"scale = 3", [](const Options& o) { return o.scale == 3; }},
      {"scale = auto", [](const Options& o) { return !o.scale; }},
      {"fps = 35", [](const Options& o) { return o.fps == 35 && !o.displayPace; }},
      {"fps = display", [](const Options& o) { return o.displayPace && o.fps == 70; }},
      {"aspect = square", [](const Options& o) { return o.noAspect; }},
      {"aspect = 4:3", [](const Options& o) { return !o.noAspect; }},
      {"fullscreen = yes", [](const Options& o) { return o.fullscreen == true; }},
      {"fullscreen = no", [](const Options& o) { return o.fullscreen == false; }},
      {"fullscreen = auto", [](const Options& o) { return !o.fullscreen; }},
      {"stats = on", [](const Options& o) { return o.stats; }},
      {"remember-window = false", [](const Options& o) { return !o.rememberWindow; }},
      {"title = no", [](const Options& o) { return !o.title; }},
      {"controls = classic", [](const Options& o) { return o.classicKeys; }},
      {"controls = modern", [](const Options& o) { return !o.classicKeys; }},
      {"pause-when-unfocused = 0", [](const Options& o) { return !o.focusPause; }},
      {"gamepad = off", [](const Options& o) { return !o.gamepad; }},
      {"draw-with = cpu", [](const Options& o) { return o.drawing == Drawing::processor; }},
      {"draw-with = auto", [](const Options& o) { return o.drawing == Drawing::automatic; }},
      {"clip-key = f12", [](const Options& o) { return o.clipKey == KeyPlace::f12; }},
      {"clip-key = F1", [](const Options& o) { return o.clipKey == KeyPlace::f1; }},
      {"clip-key = none", [](const Options& o) { return !o.clipKey; }},
      // Values are read without regard to case; keys are not.
      {"controls = Classic", [](const Options& o) { return o.classicKeys; }},
      {"fullscreen = YES", [](const Options& o) { return o.fullscreen == true; }},
      {"scale = Auto", [](const Options& o) { return !o.scale; }},
      {"aspect = SQUARE", [](const Options& o) { return o.noAspect; }},
      {"  title=no   # spaces and a comment after the value",
       [](const Options& o) { return !o.title; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Options options;
    // The rows end without a line break, so a last line that lacks one must be read too.
    const ConfigOutcome outcome = applyConfigText(c.text, "k.conf", options);
    EXPECT_TRUE(outcome.everyLineUsed());
    // What is streamed after the macro is evaluated only when the check fails, so front() is not
    // called on an empty vector.
    EXPECT_TRUE(outcome.messages.empty()) << outcome.messages.front();
    EXPECT_TRUE(c.holds(options));
  }
}

TEST(ConfigFile, CommentsAndBlankLinesAreNothing) {
  Options options;
  // The carriage return of a Windows line ending has to go with the line break, or it would stay
  // at the end of the value 50.
  const auto outcome =
      applyConfigText("# a comment\n\n   \n\t# indented\r\nfps = 50\r\n", "k", options);
  EXPECT_TRUE(outcome.everyLineUsed());
  EXPECT_EQ(options.fps, 50);
}

TEST(ConfigFile, AByteOrderMarkAtTheStartIsNothing) {
  // The second text is cut in two because a hex escape takes every hex digit that follows it: \xBF
  // directly before fps would swallow the f. In the first text the # ends the escape by itself.
  for (const char* text : {"\xEF\xBB\xBF# saved by Notepad\r\nfps = 50\r\n",
                           "\xEF\xBB\xBF"
                           "fps = 50\n"}) {
    Options options;
    const auto outcome = applyConfigText(text, "k", options);
    EXPECT_TRUE(outcome.everyLineUsed()) << text;
    EXPECT_EQ(options.fps, 50) << text;
  }
  Options options;
  // Here the mark opens the second line and counts as part of it, so that line is refused and its
  // 60 never reaches fps.
  EXPECT_FALSE(applyConfigText("fps = 50\n\xEF\xBB\xBF"
                               "fps = 60\n",
                               "k", options)
                   .everyLineUsed())
      << "only at the very start";
  EXPECT_EQ(options.fps, 50);
}

struct BadCase {
  const char* line;
  const char* message;  // what is said of it, after the file and the line
};

TEST(ConfigFile, ABadLineIsToldByFileAndLineAndTheGoodLinesAroundItApply) {
  const BadCase cases[] = {
      {"zoom = 2", "unknown key 'zoom'"},
      {"scale = 17", "scale wants auto or a whole number from 1 to 16, not '17'"},
      {"fps = fast", "fps wants display or a whole number from 1 to 1000, not 'fast'"},
      {"title = maybe", "title wants yes or no, not 'maybe'"},
      {"controls = retro", "controls wants modern or classic, not 'retro'"},
      {"fullscreen", "'fullscreen' is not \"key = value\""},
      {"= yes", "a value without a key"},
      {"fps =", "fps wants display or a whole number from 1 to 1000, not ''"},
      {"Fps = 50", "unknown key 'Fps'"},
      {"draw-with = opengl", "draw-with wants auto, cpu or gpu, not 'opengl'"},
      {"clip-key = f10", "clip-key wants f1 to f9, f12 or none, not 'f10'"},
      {"clip-key = f13", "clip-key wants f1 to f9, f12 or none, not 'f13'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Options options;
    const std::string text = "# mine\nscale = 3\n" + std::string(c.line) + "\nfps = 50\n";
    const ConfigOutcome outcome = applyConfigText(text, "/home/p/kestrum.conf", options);
    EXPECT_FALSE(outcome.everyLineUsed());
    // An ASSERT, because messages[0] below needs an element to be there.
    ASSERT_EQ(outcome.messages.size(), 1u);
    EXPECT_EQ(outcome.messages[0], "/home/p/kestrum.conf:3: " + std::string(c.message));
    // This must hold for the row "scale = 17" too: a refused value neither replaces the 3 nor
    // clears it.
    EXPECT_EQ(options.scale, 3) << "the good line before it";
    EXPECT_EQ(options.fps, 50) << "the good line after it";
  }
}

TEST(ConfigFile, ABadValueLeavesTheSettingAsTheLinesBeforeItMadeIt) {
  Options options;
  const auto outcome =
      applyConfigText("fps = 50\nfps = fast\nscale = 2\nscale = 99\n", "k", options);
  EXPECT_EQ(outcome.messages.size(), 2u);
  EXPECT_EQ(options.fps, 50);
  EXPECT_EQ(options.scale, 2);
}

TEST(ConfigFile, EveryBadLineIsToldInTheOrderOfTheLines) {
  Options options;
  const auto outcome = applyConfigText("a = 1\nfps = 20\nnot a setting\nb = 2\n", "k", options);
  EXPECT_EQ(outcome.messages,
            (std::vector<std::string>{"k:1: unknown key 'a'",
                                      "k:3: 'not a setting' is not \"key = value\"",
                                      "k:4: unknown key 'b'"}));
  EXPECT_EQ(options.fps, 20);
}

TEST(ConfigFile, TheCommandLineWinsOverTheFile) {
  Options fromFile;
  // Each of the seven settings differs from what the switches below ask for, so a switch that did
  // nothing would show as the file's value.
  ASSERT_TRUE(applyConfigText("scale = 3\nfullscreen = yes\ntitle = no\ncontrols = classic\n"
                              "pause-when-unfocused = no\ngamepad = no\naspect = square\n",
                              "k", fromFile)
                  .everyLineUsed());
  const Options o = parseCommandLine({"--scale", "2", "--windowed", "--title", "--modern-keys",
                                      "--focus-pause", "--gamepad", "--aspect"},
                                     fromFile);
  EXPECT_EQ(o.scale, 2);
  EXPECT_EQ(o.fullscreen, false);
  EXPECT_TRUE(o.title);
  EXPECT_FALSE(o.classicKeys);
  EXPECT_TRUE(o.focusPause);
  EXPECT_TRUE(o.gamepad);
  EXPECT_FALSE(o.noAspect);
  // What the command line does not say, the file does.
  const Options rest = parseCommandLine({"--fps", "30"}, fromFile);
  // Also shows that the first parse left fromFile as it was: its scale is still 3, not the 2 given
  // there.
  EXPECT_EQ(rest.scale, 3);
  EXPECT_TRUE(rest.classicKeys);
  EXPECT_EQ(rest.fps, 30);
}

TEST(ConfigFile, ThePrintedDefaultsReadBackAsTheDefaults) {
  const HelpPlaces places{"here", "the config file", "the window file"};
  Options options;
  // These five fields get values by hand before the printed text is read over them. A key missing
  // from that text would leave its value standing, such as 12 in fps, instead of bringing the
  // default back.
  options.fps = 12;
  options.title = false;
  options.scale = 4;
  options.fullscreen = true;
  options.drawing = Drawing::processor;
  const ConfigOutcome outcome = applyConfigText(defaultConfigText(places), "defaults", options);
  ASSERT_TRUE(outcome.everyLineUsed()) << outcome.messages.front();
  const Options defaults;
  EXPECT_EQ(options.fps, defaults.fps);
  EXPECT_EQ(options.title, defaults.title);
  EXPECT_EQ(options.scale, defaults.scale);
  EXPECT_EQ(options.fullscreen, defaults.fullscreen);
  EXPECT_EQ(options.classicKeys, defaults.classicKeys);
  EXPECT_EQ(options.focusPause, defaults.focusPause);
  EXPECT_EQ(options.gamepad, defaults.gamepad);
  EXPECT_EQ(options.rememberWindow, defaults.rememberWindow);
  EXPECT_EQ(options.noAspect, defaults.noAspect);
  EXPECT_EQ(options.stats, defaults.stats);
  EXPECT_EQ(options.drawing, defaults.drawing);
}

}  // namespace
}  // namespace kestrum
