// Whole games in the real window: a key script, real keys recorded, no display, the console.

#include <regex>

#include "e2e/window/window_fixture.h"
#include "runtime/graphics.h"
#include "runtime/standard_palette.h"
#include "runtime/text_output.h"

namespace kestrum::test_support {
namespace {

using Clock = std::chrono::steady_clock;

// Blank lines and lines starting with '#' are dropped, so comparing two recordings, or counting
// their lines, concerns only the recorded keys.
std::vector<std::string> recordedLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  const Bytes bytes = readFile(path);
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  }
  return lines;
}

// Each check is an EXPECT, so one failing comparison still lets the others report: a palette fault
// shows apart from a pixel fault. Pixels are indexes, so equal pixels alone would not prove equal
// colours.
void expectSameScreen(const IndexedImage& a, const IndexedImage& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_TRUE(a.pixels == b.pixels) << "the pixels differ";
  EXPECT_TRUE(a.palette == b.palette) << "the palettes differ";
}

class WindowPlay : public WindowTest {};

// The same script runs twice, first in the window and then headless, and both the final dump and
// the recording must agree. The window run is also timed, since it has to keep the real pace.
TEST_F(WindowPlay, AKeyScriptPlaysAGameToThePromptAndQuitsInRealTime) {
  const std::string script = "3 8\n6 8\n30 2\n300 n\n";
  // The clock starts before the launch, so the time taken includes starting and ending the
  // process. That can only lengthen it, which keeps the lower bound valid.
  const auto begin = Clock::now();
  auto game =
      launch({"--no-aspect", "--scale", "1", "--keys", keys(script), "--record",
              (start / "window.rec").string(), "--dump-end", (start / "window.png").string()});
  const auto exit = game->waitFor(milliseconds(40000));
  const double took = std::chrono::duration<double>(Clock::now() - begin).count();
  ASSERT_EQ(exit, 0) << game->err();
  EXPECT_EQ(game->out(), "") << "nothing but an error report goes to standard output";

  TempDir headless;
  writeTextFile(headless / "keys", script);
  const RunResult replay =
      runKestrum({"--headless", "--data", data.path().string(), "--keys",
                  (headless / "keys").string(), "--record", (headless / "headless.rec").string(),
                  "--dump-end", (headless / "headless.png").string()},
                 headless.path());
  ASSERT_EQ(replay.exitCode, 0) << replay.err;
  expectSameScreen(readDump(start / "window.png"), readDump(headless / "headless.png"));
  // Whole lines are compared, the number before each key as well as the key itself.
  EXPECT_EQ(recordedLines(start / "window.rec"), recordedLines(headless / "headless.rec"));

  // Two 1 s pauses, the 4 s pause, the half-second palette load and 300 polls at 70 a second.
  const double least = 2 * 1.0 + 4.0 + 0.5 + 299 / 70.0;
  // 300 polls have 299 intervals between them, about 4.27 s, so the least is about 10.77 s. The
  // test accepts from 10.72 s up to, but not including, 16.77 s; the 6 s above leave room for
  // starting and ending.
  EXPECT_GE(took, least - 0.05);
  EXPECT_LT(took, least + 6.0);
}

TEST_F(WindowPlay, RealKeysAreRecordedAndReplayHeadlessToTheSameScreen) {
  auto game =
      launch({"--no-title", "--no-aspect", "--scale", "1", "--record",
              (start / "real.rec").string(), "--dump-end", (start / "window.png").string()});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  // Key names are separated by spaces, so this is four key presses.
  display.type(window, "8 8 2 8");
  // Whether they landed in play or in a pause, the keys are taken; then the prompt is answered.
  ASSERT_TRUE(waitUntilShown(window, promptScreen(), 1));
  // Typed only once the prompt is on screen: an earlier "n" could be taken during play, as the
  // moves are, and the prompt would stay unanswered.
  display.type(window, "n");
  ASSERT_EQ(game->waitFor(milliseconds(10000)), 0) << game->err();

  // The count is asserted before back() is used, which an empty list would not allow.
  const auto lines = recordedLines(start / "real.rec");
  ASSERT_EQ(lines.size(), 5u) << "four moves and the answer";
  EXPECT_TRUE(lines.back().ends_with(" n"));
  TempDir headless;
  // The recording itself serves as the key script, so what --record writes has to stay readable by
  // --keys.
  const RunResult replay =
      runKestrum({"--headless", "--data", data.path().string(), "--keys",
                  (start / "real.rec").string(), "--dump-end", (headless / "replay.png").string()},
                 headless.path());
  ASSERT_EQ(replay.exitCode, 0) << replay.err;
  expectSameScreen(readDump(start / "window.png"), readDump(headless / "replay.png"));
}

TEST(WindowWithoutDisplay, ReportsError5AndPointsToHeadless) {
  TempDir data;
  writeDataSet(data.path());
  ProcessSetup setup = kestrumSetup({"--data", data.path().string()}, data.path());
  // Both variables matter: with either display within reach, a window could open and the error
  // would never come.
  setup.environment = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
  ChildProcess game(setup);
  ASSERT_EQ(game.waitFor(milliseconds(20000)), 0);
  // regex_match must cover the entire output, so any extra text on standard output fails here. Of
  // the address only the form is checked, four hex digits on each side of the colon.
  EXPECT_TRUE(
      std::regex_match(game.out(), std::regex("\r\nIllegal function call in module KESTRUM  "
                                              "at address [0-9A-F]{4}:[0-9A-F]{4}\r\n")))
      << game.out();
  // Libraries may have had their say before; the program's own line comes last, once.
  const std::string err = game.err();
  const auto line = err.find("kestrum: no display to open the window on (");
  ASSERT_NE(line, std::string::npos) << err;
  EXPECT_TRUE(err.ends_with("); --headless runs without a display\n")) << err;
  // The first line break after the start of the message must be the last character of the output,
  // so the message is a single line with nothing after it.
  EXPECT_EQ(err.find('\n', line), err.size() - 1) << err;
}

enum class Answer { key, closeWindow, terminalKey };

void PrintTo(Answer answer, std::ostream* out) {
  *out << (answer == Answer::key           ? "a key"
           : answer == Answer::closeWindow ? "window closed"
                                           : "a key on the terminal");
}

class ErrorOnTheConsole : public WindowTest, public ::testing::WithParamInterface<Answer> {};

TEST_P(ErrorOnTheConsole, ShowsTheReportInTheWindowAndWaitsForTheWindowOrTheTerminal) {
  std::filesystem::remove(data / "da5.dat");  // the first picture the game loads
  // Declared before the game, so it is destroyed after it: the process is given a pointer to this
  // terminal.
  PseudoTerminal terminal;
  auto game = launch({"--no-title", "--no-aspect", "--scale", "2"}, &terminal);
  const std::string hitAnyKey = "Hit any key to return to system";
  ASSERT_TRUE(terminal.waitFor(hitAnyKey, milliseconds(20000))) << terminal.read(milliseconds(0));
  // In the half second before the wait: neither shown on the terminal nor taken as the answer,
  // as the old machine emptied its keyboard after that pause.
  terminal.type("@");
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);

  // Nothing of the terminal was cleared: the report is the first the game wrote there.
  const std::string report = terminal.read(milliseconds(0));
  // The report ends right at the question, without a line break; that comes only after an answer.
  // An echoed "@" would also break this full match.
  EXPECT_TRUE(
      std::regex_match(report, std::regex("\r\nFile not found in module KESTRUM  at address "
                                          "[0-9A-F]{4}:[0-9A-F]{4}\r\n\r\n" +
                                          hitAnyKey)))
      << report;

  // The same text, written as console output over the fresh graphics screen, is in the window.
  Screen expected;
  // The reset comes first, as the text has to be written over the fresh screen to match the
  // window.
  resetGraphicsMode(expected);
  writeConsoleText(expected, report);
  IndexedImage dump{
      screenWidth, screenHeight, {expected.pixels.begin(), expected.pixels.end()}, {}};
  // The palette starts empty and is filled in the standard order, because the pixels are indexes
  // into it.
  for (const Rgb6& c : standardPalette()) dump.palette.push_back(widened(c));
  EXPECT_TRUE(waitUntilShown(window, dump, 2));

  // Still running after 1.5 s, so the early "@" did not count as an answer.
  EXPECT_FALSE(game->waitFor(milliseconds(1500))) << "it waits for a key";
  const auto asked = Clock::now();
  switch (GetParam()) {
    case Answer::key:
      display.type(window, "space");
      break;
    case Answer::closeWindow:
      display.closeWindow(window);
      break;
    case Answer::terminalKey:
      terminal.type("#");
      break;
  }
  // The wait is longer than the 2 s allowed below, so a slow exit is reported as slow rather than
  // as none.
  ASSERT_EQ(game->waitFor(milliseconds(5000)), 0) << game->err();
  EXPECT_LT(Clock::now() - asked, milliseconds(2000));
  const std::string output = terminal.read(milliseconds(100));
  // After the window is closed, the end of the terminal's text is left unchecked.
  if (GetParam() != Answer::closeWindow) {
    EXPECT_TRUE(output.ends_with(hitAnyKey + "\r\n")) << output;
  }
  EXPECT_EQ(output.find_first_of("@#"), std::string::npos) << "echoed: " << output;
}

INSTANTIATE_TEST_SUITE_P(Answers, ErrorOnTheConsole,
                         ::testing::Values(Answer::key, Answer::closeWindow, Answer::terminalKey),
                         [](const auto& info) {
                           // The names must be unique and hold no spaces, so PrintTo's texts would
                           // not do. A new Answer needs its own case, or it would share the
                           // default's name.
                           switch (info.param) {
                             case Answer::key:
                               return std::string("KeyInTheWindow");
                             case Answer::closeWindow:
                               return std::string("WindowClosed");
                             default:
                               return std::string("KeyOnTheTerminal");
                           }
                         });

TEST(WindowWithoutDisplay, OnTheConsoleWaitsForAKeyOnTheTerminal) {
  TempDir data;
  writeDataSet(data.path());
  PseudoTerminal terminal;
  ProcessSetup setup = kestrumSetup({"--data", data.path().string()}, data.path());
  setup.environment = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
  setup.terminal = &terminal;
  ChildProcess game(setup);
  const std::string hitAnyKey = "Hit any key to return to system";
  ASSERT_TRUE(terminal.waitFor(hitAnyKey, milliseconds(20000))) << terminal.read(milliseconds(0));
  // A search rather than a full match, since standard error may write to the same terminal.
  EXPECT_NE(terminal.read(milliseconds(0)).find("Illegal function call in module KESTRUM  at "),
            std::string::npos);
  EXPECT_FALSE(game.waitFor(milliseconds(1500))) << "it waits for a key";
  terminal.type("x");
  ASSERT_EQ(game.waitFor(milliseconds(3000)), 0);
  EXPECT_TRUE(terminal.read(milliseconds(100)).ends_with(hitAnyKey + "\r\n"));
}

}  // namespace
}  // namespace kestrum::test_support
