// The window's own controls: closing it, the stop signals, Alt+Enter and PrintScreen.
#include <iostream>
#include <regex>

#include "e2e/window/window_fixture.h"

namespace kestrum::test_support {
namespace {

using Clock = std::chrono::steady_clock;

enum class Stop { closeWindow, terminate, interrupt };

void PrintTo(Stop stop, std::ostream* out) {
  *out << (stop == Stop::closeWindow ? "window closed"
           : stop == Stop::terminate ? "SIGTERM"
                                     : "SIGINT");
}

// The program must be gone within a frame or two of being asked, and its exit takes a little
// more; a sanitizer build's exit adds the leak check, some 200 ms of its own.
#if defined(__SANITIZE_ADDRESS__)
constexpr auto stopAllowance = milliseconds(1000);
#else
constexpr auto stopAllowance = milliseconds(200);
#endif

class EndDuringTheFinalPause : public WindowTest, public ::testing::WithParamInterface<Stop> {};

TEST_P(EndDuringTheFinalPause, EndsTheProgramWithinAFrameOrTwo) {
  auto game = launch({"--no-aspect", "--scale", "1", "--keys", keys(holdThePrompt), "--dump-end",
                      (start / "end.png").string()});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  // The closing picture shows for the 4 s of the final pause.
  PixelProbe probe(display, window);
  const Rgb8 closing = widened(dataSetPalette()[patternIndex(100, 50)]);
  const auto deadline = Clock::now() + milliseconds(30000);
  std::optional<Rgb8> seen;
  while ((seen = probe.at(100, 50)) != closing && Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(2));
  }
  ASSERT_EQ(seen, closing) << (seen ? "a colour of its own" : "no pixel")
                           << ", still running: " << !game->waitFor(milliseconds(0))
                           << ", stderr: " << game->err();

  const auto asked = Clock::now();
  switch (GetParam()) {
    case Stop::closeWindow:
      display.closeWindow(window);
      break;
    case Stop::terminate:
      game->signal(SIGTERM);
      break;
    case Stop::interrupt:
      game->signal(SIGINT);
      break;
  }
  const auto exit = game->waitFor(milliseconds(5000));
  const auto took = Clock::now() - asked;
  // The window closed is a normal end; a signal ends the program by that signal after the
  // cleanup, so that a shell's `for` loop of games stops too.
  const int expected = GetParam() == Stop::closeWindow ? 0
                       : GetParam() == Stop::terminate ? 128 + SIGTERM
                                                       : 128 + SIGINT;
  ASSERT_EQ(exit, expected) << game->err();
  std::cout << "ended " << std::chrono::duration<double, std::milli>(took).count()
            << " ms after being asked\n";  // the measured time, for the log
  EXPECT_LT(took, stopAllowance) << "the pause had more than 3 s to go";
  // It ended as the program's end does: the screen at that moment is saved.
  const IndexedImage end = readDump(start / "end.png");
  for (int i = 0; i < pixelCount; ++i) {
    ASSERT_EQ(end.pixels[i], patternIndex(i % screenWidth, i / screenWidth)) << "pixel " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, EndDuringTheFinalPause,
                         ::testing::Values(Stop::closeWindow, Stop::terminate, Stop::interrupt),
                         [](const auto& info) {
                           switch (info.param) {
                             case Stop::closeWindow:
                               return std::string("WindowClosed");
                             case Stop::terminate:
                               return std::string("Sigterm");
                             default:
                               return std::string("Sigint");
                           }
                         });

class HostKeys : public WindowTest {};

TEST_F(HostKeys, AltEnterAndPrintScreenNeverReachTheGame) {
  const IndexedImage prompt = promptScreen();
  // The screen's own pixels, as the dumps have them.
  std::filesystem::create_directories(home / "config" / "kestrum");
  writeTextFile(home / "config" / "kestrum" / "kestrum.conf", "screenshot-size = 320x200\n");
  auto game = launch(
      {"--no-title", "--no-aspect", "--scale", "2", "--record", (start / "keys.rec").string()});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitUntilShown(window, prompt, 2));
  // At the prompt every key typed is taken by a poll and recorded.
  display.type(window, "alt+Return Print x alt+Return n");
  ASSERT_EQ(game->waitFor(milliseconds(10000)), 0) << game->err();

  const Bytes recorded = readFile(start / "keys.rec");
  std::vector<std::string> keys;
  std::istringstream in(std::string(recorded.begin(), recorded.end()));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') keys.push_back(line.substr(line.find(' ') + 1));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"x", "n"}));

  // The screenshot: in the start directory, named by the time, the screen as a dump.
  std::vector<std::filesystem::path> shots;
  for (const auto& entry : std::filesystem::directory_iterator(start.path())) {
    if (entry.path().extension() == ".png") shots.push_back(entry.path());
  }
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(std::regex_match(shots[0].filename().string(),
                               std::regex("kestrum-[0-9]{8}-[0-9]{6}\\.png")));
  EXPECT_NE(game->err().find(shots[0].string()), std::string::npos) << game->err();
  const IndexedImage shot = readDump(shots[0]);
  EXPECT_TRUE(shot.pixels == prompt.pixels);
  EXPECT_TRUE(shot.palette == prompt.palette);
}

TEST_F(HostKeys, PrintScreenSavesNothingWhenTheStartDirectoryIsGone) {
  auto game = launchInARemovedDirectory({"--no-title", "--no-aspect", "--scale", "1"});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitUntilShown(window, promptScreen(), 1));
  display.type(window, "Print n");
  ASSERT_EQ(game->waitFor(milliseconds(10000)), 0) << game->err();
  EXPECT_NE(game->err().find("cannot save a screenshot: the directory kestrum was started in "
                             "is gone"),
            std::string::npos)
      << game->err();
  for (const auto& place : {data.path(), start.path()}) {
    for (const auto& entry : std::filesystem::directory_iterator(place)) {
      EXPECT_NE(entry.path().extension(), ".png") << "a screenshot landed in " << entry.path();
    }
  }
}

TEST_F(HostKeys, AltEnterAsksForFullscreenAndBackOncePerPress) {
  auto game = launch({"--no-aspect", "--scale", "1", "--keys", keys(holdThePrompt)});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  FullscreenRequests requests(display);
  display.type(window, "alt+Return");
  EXPECT_EQ(requests.collect(window, milliseconds(1000)), (std::vector<bool>{true}));
  // Held down, the key repeats; the toggle does not.
  display.tool("xdotool keydown alt+Return sleep 1.5 keyup alt+Return");
  EXPECT_EQ(requests.collect(window, milliseconds(1000)), (std::vector<bool>{false}));
  game->signal(SIGTERM);
  EXPECT_EQ(game->waitFor(milliseconds(5000)), 128 + SIGTERM);
}

}  // namespace
}  // namespace kestrum::test_support
