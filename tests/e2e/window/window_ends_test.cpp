// How a window game ends when something goes wrong around it: a run-time error with nobody to
// close its box, a stop signal while the box waits, a display that goes away before the end
// dump.
#include <signal.h>

#include <optional>
#include <sstream>

#include "e2e/window/window_fixture.h"

namespace kestrum::test_support {
namespace {

using Clock = std::chrono::steady_clock;

class WindowEnds : public WindowTest {
 protected:
  // The error box, found by its title (SDL names it in UTF-8 only, which xwininfo reads).
  std::optional<unsigned long> errorBox() {
    std::istringstream tree(display.tool("xwininfo -root -tree"));
    for (std::string line; std::getline(tree, line);) {
      if (line.find("\"Kestrum: run-time error\"") != std::string::npos) {
        return std::stoul(line.substr(line.find("0x")), nullptr, 16);
      }
    }
    return std::nullopt;
  }
  std::optional<unsigned long> waitForErrorBox(milliseconds timeout) {
    for (const auto deadline = Clock::now() + timeout; Clock::now() < deadline;) {
      if (const auto box = errorBox()) return box;
      std::this_thread::sleep_for(milliseconds(100));
    }
    return std::nullopt;
  }
};

TEST_F(WindowEnds, AScriptedRunShowsNoBoxForItsRunTimeError) {
  std::filesystem::remove(data / "da5.dat");
  // Without a terminal, as under `timeout` in a script: nobody would close a box.
  for (const std::vector<std::string>& script :
       {std::vector<std::string>{"--keys", keys(holdThePrompt)},
        std::vector<std::string>{"--stop-after", "100000"},
        std::vector<std::string>{"--dump-at", "100000:" + (start / "x.png").string()}}) {
    SCOPED_TRACE(script[0]);
    std::vector<std::string> options{"--no-title", "--no-aspect", "--scale", "1"};
    options.insert(options.end(), script.begin(), script.end());
    auto game = launch(options);
    EXPECT_EQ(game->waitFor(milliseconds(15000)), 0) << "waiting for a box? " << game->err();
    EXPECT_NE(game->out().find("File not found"), std::string::npos) << game->out();
    EXPECT_FALSE(errorBox());
  }
}

TEST_F(WindowEnds, AStopSignalClosesTheBoxAndEndsTheProgramByThatSignal) {
  std::filesystem::remove(data / "da5.dat");
  auto game = launch({"--no-title", "--no-aspect", "--scale", "1"});
  ASSERT_TRUE(waitForErrorBox(milliseconds(20000))) << game->err();
  game->signal(SIGTERM);
  EXPECT_EQ(game->waitFor(milliseconds(5000)), 128 + SIGTERM) << game->err();
  // Nothing the game started lives on: the box's window goes with it.
  std::optional<unsigned long> box;
  for (const auto deadline = Clock::now() + milliseconds(3000);
       (box = errorBox()) && Clock::now() < deadline;) {
    std::this_thread::sleep_for(milliseconds(100));
  }
  EXPECT_FALSE(box) << "the box outlived the game";
}

TEST_F(WindowEnds, ALostDisplayBeforeTheEndDumpIsAFailure) {
  auto game = launch({"--no-aspect", "--scale", "1", "--keys", keys(holdThePrompt), "--dump-end",
                      (start / "end.png").string()});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  display.tool("xkill -id " + std::to_string(window));  // the server drops the connection
  EXPECT_EQ(game->waitFor(milliseconds(5000)), 1);
  EXPECT_NE(game->err().find("the end dump (--dump-end) was not made"), std::string::npos)
      << game->err();
  EXPECT_FALSE(std::filesystem::exists(start / "end.png"));
}

}  // namespace
}  // namespace kestrum::test_support
