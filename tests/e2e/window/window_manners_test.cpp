// What the window adds around the game: the title, the modern controls, the quit keys, the
// focus pause, the mouse arrow, the icon, the remembered size, the config file, the error box,
// and a display that goes away. Without a window manager unless a test starts one.
#include <signal.h>

#include <fstream>
#include <iostream>
#include <regex>

#include "app/key_names.h"
#include "e2e/window/window_fixture.h"
#include "runtime/standard_palette.h"
#include "support/screen_dump.h"
#include "window/window_icon.h"

namespace kestrum::test_support {
namespace {

using Clock = std::chrono::steady_clock;

// The test data set's sprite sheet as the window shows it, in the standard colours.
IndexedImage spriteSheetScreen() {
  IndexedImage image{screenWidth, screenHeight, {}, {}};
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) image.pixels.push_back(spriteSheetIndex(x, y));
  }
  for (const Rgb6& c : standardPalette()) image.palette.push_back(widened(c));
  return image;
}

bool sameImage(const RgbImage& a, const RgbImage& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// The window's settings and state files, as the game finds them in this test's home.
class Manners : public WindowTest {
 protected:
  std::filesystem::path configFile() { return home / "config" / "kestrum" / "kestrum.conf"; }
  std::filesystem::path stateFile() { return home / "state" / "kestrum" / "window"; }
  void writeConfig(const std::string& text) {
    std::filesystem::create_directories(configFile().parent_path());
    writeTextFile(configFile(), text);
  }
  void endWith(ChildProcess& game, int signal = SIGTERM) {
    game.signal(signal);
    // Cleaned up, the game ends by the signal, as a shell's loop of games needs to see.
    EXPECT_EQ(game.waitFor(milliseconds(10000)), 128 + signal) << game.err();
  }
  // Waits until the window has this size.
  bool waitForSize(unsigned long window, int width, int height) {
    const auto deadline = Clock::now() + milliseconds(5000);
    while (Clock::now() < deadline) {
      const auto size = display.geometry(window);
      if (size.width == width && size.height == height) return true;
      std::this_thread::sleep_for(milliseconds(50));
    }
    return false;
  }
  std::string titleOf(unsigned long window) {
    std::string title = display.tool("xdotool getwindowname " + std::to_string(window));
    if (title.ends_with('\n')) title.pop_back();
    return title;
  }
  std::string sizeOf(unsigned long window) {
    const auto size = display.geometry(window);
    return std::to_string(size.width) + "x" + std::to_string(size.height);
  }
};

TEST_F(Manners, TheTitleWaitsForAKeyThatTheGameNeverSees) {
  auto game = launch({"--no-aspect", "--scale", "1", "--record", (start / "keys.rec").string()});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitUntilShown(window, spriteSheetScreen(), 1));
  // Without the title the first missile would have hit long before this.
  std::this_thread::sleep_for(milliseconds(2000));
  EXPECT_TRUE(showsScaled(display.capture(window), spriteSheetScreen(), 1)) << "still the title";
  display.type(window, "x");
  // The game then runs as if no key had been typed: to the prompt of a game without keys.
  ASSERT_TRUE(waitUntilShown(window, promptScreen(), 1));
  display.type(window, "n");
  ASSERT_EQ(game->waitFor(milliseconds(10000)), 0) << game->err();
  EXPECT_EQ(recordedKeys(start / "keys.rec"), std::vector<std::string>{"n"});
}

// The times the program's main thread has given up the processor of its own accord: once for
// each sleep it woke from.
long voluntarySwitches(long pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
  }
  return -1;
}

TEST_F(Manners, TheTitleSleepsUntilAKey) {
  auto game = launch({"--no-aspect", "--scale", "1", "--record", (start / "keys.rec").string()});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitUntilShown(window, spriteSheetScreen(), 1));
  std::this_thread::sleep_for(milliseconds(1500));  // the mouse arrow's hiding is behind it
  const long before = voluntarySwitches(game->pid());
  ASSERT_GE(before, 0);
  std::this_thread::sleep_for(milliseconds(4000));
  const long wakes = voluntarySwitches(game->pid()) - before;
  std::cout << "wake-ups over 4 s at the title: " << wakes << "\n";
  // Frame by frame it would wake 280 times; with nothing due, only to look at the signals.
  EXPECT_LE(wakes, 40) << "the title wakes without a cause";
  // A key still ends it at once, and the game then runs as without the wait.
  display.type(window, "x");
  ASSERT_TRUE(waitUntilShown(window, promptScreen(), 1));
  display.type(window, "n");
  ASSERT_EQ(game->waitFor(milliseconds(10000)), 0) << game->err();
  EXPECT_EQ(recordedKeys(start / "keys.rec"), std::vector<std::string>{"n"});
}

// The polls of a recording's keys, with their texts.
std::vector<std::pair<std::uint64_t, std::string>> recordedPolls(
    const std::filesystem::path& path) {
  std::vector<std::pair<std::uint64_t, std::string>> polls;
  const Bytes bytes = readFile(path);
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const auto space = line.find(' ');
    polls.emplace_back(std::stoull(line.substr(0, space)), line.substr(space + 1));
  }
  return polls;
}

TEST_F(Manners, TheQuestionSleepsUntilAKeyAndCountsThePollsItSleptThrough) {
  auto game = launch(
      {"--no-aspect", "--scale", "1", "--no-title", "--record", (start / "keys.rec").string()});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitUntilShown(window, promptScreen(), 1, milliseconds(20000)));
  display.type(window, "x");  // no answer: the question goes on
  const auto typed = Clock::now();
  const long before = voluntarySwitches(game->pid());
  ASSERT_GE(before, 0);
  std::this_thread::sleep_for(milliseconds(3000));
  const long wakes = voluntarySwitches(game->pid()) - before;
  std::cout << "wake-ups over 3 s at the question: " << wakes << "\n";
  // Poll by poll it would wake 210 times; with nothing due, only to look at the signals.
  EXPECT_LE(wakes, 40) << "the question wakes without a cause";
  display.type(window, "n");
  const double seconds = std::chrono::duration<double>(Clock::now() - typed).count();
  ASSERT_EQ(game->waitFor(milliseconds(10000)), 0) << game->err();
  // The polls slept through count: the two keys lie as many polls apart as 70 a second give,
  // give or take the keys' way through the X server (a recording counting only the wake-ups
  // would have them a dozen apart).
  const auto polls = recordedPolls(start / "keys.rec");
  ASSERT_EQ(polls.size(), 2u);
  EXPECT_EQ(polls[0].second, "x");
  EXPECT_EQ(polls[1].second, "n");
  const double apart = static_cast<double>(polls[1].first - polls[0].first);
  EXPECT_GT(apart, seconds * 70 - 35) << seconds << " s";
  EXPECT_LT(apart, seconds * 70 + 35) << seconds << " s";
}

enum class Skip { option, keyScript, dumpAt, configFile };

class TitleSkipped : public Manners, public ::testing::WithParamInterface<Skip> {};

TEST_P(TitleSkipped, TheGameStartsAtOnce) {
  std::vector<std::string> options{"--no-aspect", "--scale", "1"};
  if (GetParam() == Skip::option) options.push_back("--no-title");
  if (GetParam() == Skip::keyScript) options.insert(options.end(), {"--keys", keys(holdThePrompt)});
  if (GetParam() == Skip::dumpAt) {
    options.insert(options.end(), {"--dump-at", "59:" + (start / "prompt.png").string()});
  }
  if (GetParam() == Skip::configFile) writeConfig("title = no\n");
  auto game = launch(options);
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(waitUntilShown(window, promptScreen(), 1, milliseconds(20000)));
  endWith(*game);
}

INSTANTIATE_TEST_SUITE_P(Ways, TitleSkipped,
                         ::testing::Values(Skip::option, Skip::keyScript, Skip::dumpAt,
                                           Skip::configFile),
                         [](const auto& info) {
                           switch (info.param) {
                             case Skip::option:
                               return std::string("NoTitle");
                             case Skip::keyScript:
                               return std::string("KeyScript");
                             case Skip::dumpAt:
                               return std::string("DumpAt");
                             case Skip::configFile:
                               break;
                           }
                           return std::string("ConfigFile");
                         });

struct ControlsCase {
  std::vector<std::string> options;
  std::vector<std::string> recorded;
};

class Controls : public Manners, public ::testing::WithParamInterface<ControlsCase> {};

TEST_P(Controls, ArrowsAndTheKeypadTypeTheDigitsUnlessClassic) {
  std::vector<std::string> options{"--no-title", "--no-aspect", "--scale",
                                   "1",          "--record",    (start / "keys.rec").string()};
  options.insert(options.end(), GetParam().options.begin(), GetParam().options.end());
  auto game = launch(options);
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  // At the prompt every key is taken by a poll and recorded as the text it typed.
  ASSERT_TRUE(waitUntilShown(window, promptScreen(), 1));
  display.type(window, "Up Down KP_Up KP_Down n");
  ASSERT_EQ(game->waitFor(milliseconds(10000)), 0) << game->err();
  EXPECT_EQ(recordedKeys(start / "keys.rec"), GetParam().recorded);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, Controls,
    ::testing::Values(ControlsCase{{}, {"8", "2", "8", "2", "n"}},
                      ControlsCase{{"--classic-keys"}, {"up", "down", "up", "down", "n"}}),
    [](const auto& info) { return info.param.options.empty() ? "Modern" : "Classic"; });

class QuitKey : public Manners, public ::testing::WithParamInterface<const char*> {};

TEST_P(QuitKey, EndsTheGameAsClosingTheWindowDoes) {
  auto game = launch({"--no-aspect", "--scale", "1", "--keys", keys(holdThePrompt)});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitUntilShown(window, promptScreen(), 1));
  display.type(window, GetParam());
  EXPECT_EQ(game->waitFor(milliseconds(3000)), 0) << game->err();
}

INSTANTIATE_TEST_SUITE_P(Keys, QuitKey, ::testing::Values("ctrl+q", "F10"), [](const auto& info) {
  return std::string(info.param) == "F10" ? "F10" : "CtrlQ";
});

TEST_F(Manners, ClassicKeysGiveF10ToTheGame) {
  auto game = launch({"--no-title", "--classic-keys", "--no-aspect", "--scale", "1", "--record",
                      (start / "keys.rec").string()});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitUntilShown(window, promptScreen(), 1));
  display.type(window, "F10");
  EXPECT_FALSE(game->waitFor(milliseconds(1000))) << "F10 is a key of the game's";
  display.type(window, "n");
  ASSERT_EQ(game->waitFor(milliseconds(10000)), 0) << game->err();
  EXPECT_EQ(recordedKeys(start / "keys.rec"), (std::vector<std::string>{"f10", "n"}));
}

TEST_F(Manners, FullscreenWithoutAWindowManagerShowsTheWholePicture) {
  auto game = launch({"--no-aspect", "--scale", "1", "--keys", keys(holdThePrompt)});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitUntilShown(window, promptScreen(), 1));
  FullscreenRequests requests(display);
  display.type(window, "F11");
  EXPECT_EQ(requests.collect(window, milliseconds(500)), (std::vector<bool>{true}));
  // Nobody else makes the window as big as the 1280x1024 display: the game does, and draws for
  // that size, four times the screen's 320x200, centred on 1024 rows.
  ASSERT_TRUE(waitForSize(window, 1280, 1024)) << sizeOf(window);
  const IndexedImage prompt = promptScreen();
  ::testing::AssertionResult shown = ::testing::AssertionFailure();
  for (const auto deadline = Clock::now() + milliseconds(5000);
       !(shown = showsScaled(display.capture(window), prompt, 4, 0, 112)) &&
       Clock::now() < deadline;) {
    std::this_thread::sleep_for(milliseconds(100));
  }
  EXPECT_TRUE(shown);
  display.type(window, "F11");
  EXPECT_TRUE(waitForSize(window, 320, 200)) << "back to its size; " << sizeOf(window);
  endWith(*game);
}

TEST_F(Manners, AScaleTooLargeForTheDesktopIsLoweredWithANote) {
  // 5 x 320x240 would be 1600x1200 on a 1280x1024 display.
  auto game = launch({"--scale", "5", "--keys", keys(holdThePrompt)});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(waitForSize(window, 1280, 960)) << sizeOf(window);
  endWith(*game);
  EXPECT_NE(game->err().find("kestrum: scale 5 does not fit the desktop's usable area of "
                             "1280x1024; using scale 4"),
            std::string::npos)
      << game->err();
}

TEST_F(Manners, SizeAndFullscreenAreRememberedAndTheCommandLineWins) {
  {
    auto game = launch({"--no-aspect", "--scale", "2", "--keys", keys(holdThePrompt)});
    const unsigned long window = windowOf(*game);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(waitForSize(window, 640, 400));
    display.resize(window, 800, 600);
    ASSERT_TRUE(waitForSize(window, 800, 600));
    std::this_thread::sleep_for(milliseconds(300));  // the game hears of it
    endWith(*game);
  }
  const Bytes state = readFile(stateFile());
  EXPECT_NE(std::string(state.begin(), state.end()).find("width = 800\nheight = 600\n"),
            std::string::npos);
  {
    auto game = launch({"--no-aspect", "--keys", keys(holdThePrompt)});
    const unsigned long window = windowOf(*game);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(waitForSize(window, 800, 600)) << sizeOf(window);
    display.type(window, "F11");
    ASSERT_TRUE(waitForSize(window, 1280, 1024)) << sizeOf(window);
    endWith(*game);
  }
  {
    auto game = launch({"--no-aspect", "--keys", keys(holdThePrompt)});
    const unsigned long window = windowOf(*game);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(waitForSize(window, 1280, 1024)) << "fullscreen again; " << sizeOf(window);
    endWith(*game);
  }
  {
    auto game = launch({"--no-aspect", "--windowed", "--keys", keys(holdThePrompt)});
    const unsigned long window = windowOf(*game);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(waitForSize(window, 800, 600)) << "the size out of fullscreen; " << sizeOf(window);
    endWith(*game);
  }
}

// A remembered size that this screen is too small for opens lowered to fit, and the user's own
// size is remembered again, for a larger screen next time; a size the user gives is kept.
TEST_F(Manners, ASizeLoweredToFitASmallScreenKeepsTheUsersOwn) {
  VirtualDisplay small(1024, 600);
  KESTRUM_REQUIRE_DISPLAY(small);
  std::filesystem::create_directories(stateFile().parent_path());
  writeTextFile(stateFile(), "width = 1300\nheight = 800\nfullscreen = no\n");
  auto runOnTheSmallScreen = [&](std::optional<VirtualDisplay::Geometry> resizeTo) {
    ProcessSetup setup = windowSetup({"--no-aspect", "--keys", keys(holdThePrompt)});
    setup.environment = small.environment();
    setup.environment.push_back({"XDG_CONFIG_HOME", (home / "config").string()});
    setup.environment.push_back({"XDG_STATE_HOME", (home / "state").string()});
    ChildProcess game(setup);
    const auto window = small.findWindow("Kestrum", milliseconds(20000));
    ASSERT_TRUE(window) << game.err();
    auto hasSize = [&](int width, int height) {
      const auto deadline = Clock::now() + milliseconds(5000);
      while (Clock::now() < deadline) {
        const auto size = small.geometry(*window);
        if (size.width == width && size.height == height) return true;
        std::this_thread::sleep_for(milliseconds(50));
      }
      return false;
    };
    // 600 less the room kept for a title bar.
    EXPECT_TRUE(hasSize(1024, 560));
    if (resizeTo) {
      small.resize(*window, resizeTo->width, resizeTo->height);
      EXPECT_TRUE(hasSize(resizeTo->width, resizeTo->height));
      std::this_thread::sleep_for(milliseconds(300));  // the game hears of it
    }
    endWith(game);
  };
  auto remembered = [&] {
    const Bytes state = readFile(stateFile());
    return std::string(state.begin(), state.end());
  };
  runOnTheSmallScreen(std::nullopt);
  EXPECT_NE(remembered().find("width = 1300\nheight = 800\n"), std::string::npos) << remembered();
  runOnTheSmallScreen(VirtualDisplay::Geometry{900, 500});
  EXPECT_NE(remembered().find("width = 900\nheight = 500\n"), std::string::npos) << remembered();
}

TEST_F(Manners, TheConfigFileSetsTheWindowUnderTheCommandLine) {
  writeConfig("# small and square\nscale = 1\naspect = square\n");
  {
    auto game = launch({"--keys", keys(holdThePrompt)});
    const unsigned long window = windowOf(*game);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(waitForSize(window, 320, 200)) << sizeOf(window);
    endWith(*game);
    EXPECT_EQ(game->err(), "");
  }
  {
    auto game = launch({"--scale", "2", "--keys", keys(holdThePrompt)});
    const unsigned long window = windowOf(*game);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(waitForSize(window, 640, 400)) << sizeOf(window);
    endWith(*game);
  }
}

TEST_F(Manners, ABadConfigLineIsToldByLineAndTheOthersApply) {
  writeConfig("scale = 1\nzoom = 3\naspect = square\n");
  auto game = launch({"--keys", keys(holdThePrompt)});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(waitForSize(window, 320, 200)) << sizeOf(window);
  endWith(*game);
  const std::string path = configFile().string();
  EXPECT_EQ(game->err(), "kestrum: " + path + ":2: unknown key 'zoom'\nkestrum: those lines of " +
                             path + " are left out; the others apply\n");
}

// The focus goes to another program's window, and comes back.
class FocusPause : public Manners, public ::testing::WithParamInterface<bool> {};

TEST_P(FocusPause, TimeStopsAtThePollAndKeysTypedElsewhereNeverArrive) {
  const bool pauses = GetParam();
  // Five frames a second: the missile moves a column each fifth of a second.
  std::vector<std::string> options{
      "--no-title", "--no-aspect", "--scale",  "1",
      "--fps",      "5",           "--record", (start / "keys.rec").string()};
  if (!pauses) options.push_back("--no-focus-pause");
  auto game = launch(options);
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  PlainWindow other(display);
  display.tool("xdotool windowfocus --sync " + std::to_string(other.id()));
  std::this_thread::sleep_for(milliseconds(500));  // the poll where the focus was lost
  EXPECT_EQ(titleOf(window), pauses ? "Kestrum (paused)" : "Kestrum");
  const RgbImage before = display.capture(window);
  const double cpuBefore = game->cpuSeconds();
  display.tool("xdotool key --delay 100 8 8 2");  // into the other window
  std::this_thread::sleep_for(milliseconds(2000));
  const double cpu = game->cpuSeconds() - cpuBefore;
  const RgbImage after = display.capture(window);
  std::cout << "CPU while unfocused: " << cpu / 2 * 100 << "% of a core\n";
  EXPECT_EQ(sameImage(before, after), pauses) << "the missile moves only when not paused";
  if (pauses) {
    EXPECT_LT(cpu, 0.5) << "a quarter of a core at most while waiting: it sleeps";
  }

  display.tool("xdotool windowfocus --sync " + std::to_string(window));
  if (pauses) {
    // Back, the game still stands, its picture saying how to go on, until a key.
    std::this_thread::sleep_for(milliseconds(600));
    const RgbImage waiting = display.capture(window);
    EXPECT_FALSE(sameImage(after, waiting)) << "the sign says to press a key";
    std::this_thread::sleep_for(milliseconds(600));
    EXPECT_TRUE(sameImage(waiting, display.capture(window))) << "it went on without a key";
    EXPECT_EQ(titleOf(window), "Kestrum (paused)");
    display.tool("xdotool key x");  // which the game never sees
  }
  // The game goes on: the screen changes again, and the game reaches its prompt.
  const RgbImage still = display.capture(window);
  const auto deadline = Clock::now() + milliseconds(3000);
  bool moved = false;
  while (!moved && Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(300));
    moved = !sameImage(still, display.capture(window));
  }
  EXPECT_TRUE(moved) << "on again";
  EXPECT_EQ(titleOf(window), "Kestrum");
  endWith(*game);
  EXPECT_EQ(recordedKeys(start / "keys.rec"), std::vector<std::string>{})
      << "the keys typed in the other window, and the one that went on";
}

INSTANTIATE_TEST_SUITE_P(Option, FocusPause, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "On" : "Off"; });

// With a window manager: minimised, the window draws nothing and the game waits.
TEST_F(Manners, MinimisedTheGameWaitsAndUsesNoProcessor) {
  if (const auto why = missingPrograms({"openbox"})) GTEST_SKIP() << *why;
  ProcessSetup manager;
  manager.argv = {"openbox", "--sm-disable"};
  manager.environment = display.environment();
  ChildProcess openbox(manager);
  std::this_thread::sleep_for(milliseconds(1000));  // the manager takes over the display
  auto game = launch({"--no-title", "--no-aspect", "--scale", "1", "--fps", "5"});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  std::this_thread::sleep_for(milliseconds(500));
  display.tool("xdotool windowminimize --sync " + std::to_string(window));
  std::this_thread::sleep_for(milliseconds(300));
  const double cpuBefore = game->cpuSeconds();
  std::this_thread::sleep_for(milliseconds(2000));
  const double cpu = game->cpuSeconds() - cpuBefore;
  std::cout << "CPU while minimised: " << cpu / 2 * 100 << "% of a core\n";
  EXPECT_LT(cpu, 0.5) << "a quarter of a core at most while minimised: it sleeps";
  EXPECT_FALSE(game->waitFor(milliseconds(0))) << game->err();

  display.tool("xdotool windowactivate --sync " + std::to_string(window));
  display.tool("xdotool key x");  // back, the game goes on after a key
  PixelProbe probe(display, window);
  // Five frames a second from where it stopped: the first missile has not hit yet, so the
  // game-over's first picture (all colour 1) is still to come, some seconds on.
  const Rgb8 firstPicture = widened(standardPalette()[1]);
  const auto deadline = Clock::now() + milliseconds(20000);
  while (probe.at(160, 100) != firstPicture && Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(50));
  }
  EXPECT_EQ(probe.at(160, 100), firstPicture) << "the game went on to its game-over";
  endWith(*game);
}

TEST_F(Manners, MinimisedWithoutThePauseTheGamePlaysOnButNothingIsDrawn) {
  if (const auto why = missingPrograms({"openbox"})) GTEST_SKIP() << *why;
  ProcessSetup manager;
  manager.argv = {"openbox", "--sm-disable"};
  manager.environment = display.environment();
  ChildProcess openbox(manager);
  std::this_thread::sleep_for(milliseconds(1000));
  // Ten frames a second, and every frame of play moves the missile: each one is drawn, but
  // those while the window is minimised.
  auto game = launch(
      {"--no-title", "--no-focus-pause", "--no-aspect", "--scale", "1", "--fps", "10", "--stats"});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  std::this_thread::sleep_for(milliseconds(500));
  display.tool("xdotool windowminimize --sync " + std::to_string(window));
  std::this_thread::sleep_for(milliseconds(2000));
  display.tool("xdotool windowactivate --sync " + std::to_string(window));
  std::this_thread::sleep_for(milliseconds(500));
  endWith(*game);
  std::smatch found;
  const std::string err = game->err();
  ASSERT_TRUE(std::regex_search(err, found,
                                std::regex("([0-9]+) frames presented in [0-9.]+ s "
                                           "\\(([0-9]+) drawn")))
      << err;
  const int presented = std::stoi(found[1]), drawn = std::stoi(found[2]);
  EXPECT_GE(presented, 25) << "the game played on while minimised";
  EXPECT_LE(drawn, presented - 15) << "about 20 frames fell while it was minimised";
}

enum class Farewell { readFully, skippedByAKey };

class FarewellInTheWindow : public Manners, public ::testing::WithParamInterface<Farewell> {};

// The old program's "Ok, ByE!" vanished with the display it gave back; the window keeps it up
// for a second, or until a key.
TEST_P(FarewellInTheWindow, StaysASecondUnlessAKeyEndsItSooner) {
  const IndexedImage prompt = promptScreen();
  TempDir run;
  writeTextFile(run / "keys", std::to_string(promptPoll) + " n\n");
  const RunResult headless =
      runKestrum({"--headless", "--data", data.path().string(), "--keys", (run / "keys").string(),
                  "--dump-end", (run / "farewell.png").string()},
                 run.path());
  ASSERT_EQ(headless.exitCode, 0) << headless.err;
  const IndexedImage farewell = readDump(run / "farewell.png");
  ASSERT_FALSE(farewell.pixels == prompt.pixels) << "the farewell is written over the prompt";

  auto game = launch({"--no-title", "--no-aspect", "--scale", "1"});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitUntilShown(window, prompt, 1));
  const bool skipped = GetParam() == Farewell::skippedByAKey;
  display.type(window, "n");
  const auto answered = Clock::now();
  if (skipped) {
    std::this_thread::sleep_for(milliseconds(200));
    display.type(window, "space");
  } else {
    EXPECT_TRUE(waitUntilShown(window, farewell, 1, milliseconds(800)));
  }
  ASSERT_EQ(game->waitFor(milliseconds(10000)), 0) << game->err();
  const auto shown = Clock::now() - answered;
  if (skipped) {
    EXPECT_LT(shown, milliseconds(900)) << "the key ended it";
  } else {
    EXPECT_GE(shown, milliseconds(950));
    EXPECT_LT(shown, milliseconds(3000));
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, FarewellInTheWindow,
                         ::testing::Values(Farewell::readFully, Farewell::skippedByAKey),
                         [](const auto& info) {
                           return info.param == Farewell::readFully ? std::string("ReadFully")
                                                                    : std::string("SkippedByAKey");
                         });

TEST_F(Manners, TheMouseArrowHidesAfterASecondAndInFullscreen) {
  auto game = launch({"--no-aspect", "--scale", "2", "--keys", keys(holdThePrompt)});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  display.tool("xdotool mousemove --window " + std::to_string(window) + " 100 100");
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_EQ(arrowVisible(display), true) << "just moved";
  std::this_thread::sleep_for(milliseconds(1200));
  EXPECT_EQ(arrowVisible(display), false) << "a second without movement";
  display.tool("xdotool mousemove --window " + std::to_string(window) + " 120 100");
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_EQ(arrowVisible(display), true) << "moved again";
  display.type(window, "F11");
  std::this_thread::sleep_for(milliseconds(300));
  display.tool("xdotool mousemove 600 500");
  std::this_thread::sleep_for(milliseconds(300));
  EXPECT_EQ(arrowVisible(display), false) << "never in fullscreen";
  endWith(*game);
}

TEST_F(Manners, TheWindowHasTheProjectsIcon) {
  auto game = launch({"--no-aspect", "--scale", "1", "--keys", keys(holdThePrompt)});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  const std::vector<unsigned long> icon = windowIcon(display, window);
  constexpr int side = static_cast<int>(windowIconSize);
  ASSERT_EQ(icon.size(), 2u + windowIconSize * windowIconSize);
  EXPECT_EQ(icon[0], static_cast<unsigned long>(windowIconSize));
  EXPECT_EQ(icon[1], static_cast<unsigned long>(windowIconSize));
  int differing = 0, opaque = 0;
  for (int i = 0; i < side * side; ++i) {
    const std::uint8_t* p = &windowIconPixels[4 * static_cast<std::size_t>(i)];
    const unsigned long argb =
        (static_cast<unsigned long>(p[3]) << 24) | (p[0] << 16) | (p[1] << 8) | p[2];
    differing += (icon[2 + i] & 0xFFFFFFFFul) != argb;
    opaque += p[3] != 0;
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(opaque, side * side / 2) << "a badge, not an empty square";
  endWith(*game);
}

TEST_F(Manners, ARunTimeErrorWithoutATerminalIsAlsoShownInAMessageBox) {
  std::filesystem::remove(data / "da5.dat");
  auto game = launch({"--no-title", "--no-aspect", "--scale", "1"});
  // SDL names the box in UTF-8 only, which xdotool does not read; xwininfo does.
  std::optional<unsigned long> box;
  for (const auto deadline = Clock::now() + milliseconds(20000); !box && Clock::now() < deadline;) {
    std::istringstream tree(display.tool("xwininfo -root -tree"));
    for (std::string line; std::getline(tree, line);) {
      if (line.find("\"Kestrum: run-time error\"") != std::string::npos) {
        box = std::stoul(line.substr(line.find("0x")), nullptr, 16);
      }
    }
    if (!box) std::this_thread::sleep_for(milliseconds(100));
  }
  ASSERT_TRUE(box) << game->err();
  EXPECT_TRUE(
      std::regex_match(game->out(), std::regex("\r\nFile not found in module KESTRUM  at address "
                                               "[0-9A-F]{4}:[0-9A-F]{4}\r\n")))
      << "the report on standard output stays as it is: " << game->out();
  EXPECT_FALSE(game->waitFor(milliseconds(1000))) << "the box waits for the player";
  display.tool("xdotool windowfocus --sync " + std::to_string(*box) + " key Return");
  EXPECT_EQ(game->waitFor(milliseconds(5000)), 0) << game->err();
}

TEST_F(Manners, ALostDisplayEndsTheGameWithStatusZero) {
  auto game = launch({"--no-aspect", "--scale", "1", "--keys", keys(holdThePrompt)});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  display.tool("xkill -id " + std::to_string(window));  // the server drops the connection
  EXPECT_EQ(game->waitFor(milliseconds(5000)), 0);
  EXPECT_EQ(game->err(), "kestrum: the connection to the display was lost; the game ends\n");
}

TEST_F(Manners, AWindowDestroyedByAnotherProgramEndsTheGameWithStatusZero) {
  auto game = launch({"--no-aspect", "--scale", "1", "--keys", keys(holdThePrompt)});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  PlainWindow other(display);
  other.destroy(window);
  EXPECT_EQ(game->waitFor(milliseconds(5000)), 0);
  EXPECT_EQ(game->err(), "kestrum: the window was destroyed by another program; the game ends\n");
}

}  // namespace
}  // namespace kestrum::test_support
