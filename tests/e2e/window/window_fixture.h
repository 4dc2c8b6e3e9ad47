// What every real-window test starts from: its own X server, the data set, a start directory.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/window/window_data.h"
#include "e2e/window/x_display.h"
#include "support/child_process.h"
#include "support/file_bytes.h"
#include "support/program_run.h"
#include "support/pseudo_terminal.h"
#include "support/temp_dir.h"

namespace kestrum::test_support {

// A key script that never ends the game by itself: the tests end it.
inline constexpr const char* holdThePrompt = "100000 n\n";
// A poll at which the game, played without keys, shows the replay prompt.
inline constexpr std::uint64_t promptPoll = 400;

// The keys of a recording (--record), by their names in the order the game took them.
inline std::vector<std::string> recordedKeys(const std::filesystem::path& path) {
  std::vector<std::string> keys;
  const Bytes bytes = readFile(path);
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] != '#') keys.push_back(line.substr(line.find(' ') + 1));
  }
  return keys;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KESTRUM_REQUIRE_DISPLAY(display);
    writeDataSet(data.path());
  }

  // The game in a window on this test's display, started in `start`.
  std::unique_ptr<ChildProcess> launch(std::vector<std::string> options,
                                       const PseudoTerminal* terminal = nullptr) {
    ProcessSetup setup = windowSetup(std::move(options));
    setup.terminal = terminal;
    return std::make_unique<ChildProcess>(setup);
  }

  // The same, started in a directory that is removed before the game can ask where it is.
  std::unique_ptr<ChildProcess> launchInARemovedDirectory(std::vector<std::string> options) {
    ProcessSetup setup = windowSetup(std::move(options));
    setup.argv.insert(
        setup.argv.begin(),
        {"/bin/sh", "-c", "mkdir gone && cd gone && rmdir ../gone && exec \"$0\" \"$@\""});
    return std::make_unique<ChildProcess>(setup);
  }

  ProcessSetup windowSetup(std::vector<std::string> options) {
    options.insert(options.begin(), {"--data", data.path().string()});
    ProcessSetup setup = kestrumSetup(options, start.path());
    setup.environment = display.environment();
    // The test's own settings and remembered window, never the user's.
    setup.environment.push_back({"XDG_CONFIG_HOME", (home / "config").string()});
    setup.environment.push_back({"XDG_STATE_HOME", (home / "state").string()});
    return setup;
  }

  // A key script file in the start directory.
  std::string keys(const std::string& script) {
    writeTextFile(start / "keys", script);
    return (start / "keys").string();
  }

  unsigned long windowOf(ChildProcess& game) {
    const auto window = display.findWindow("Kestrum", milliseconds(20000));
    if (!window) ADD_FAILURE() << "no window; stderr: " << game.err();
    return window.value_or(0);
  }

  // Waits until the window shows exactly the dump at this scale; the last difference if not.
  ::testing::AssertionResult waitUntilShown(unsigned long window, const IndexedImage& dump,
                                            int scale, milliseconds timeout = milliseconds(30000)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    ::testing::AssertionResult last = ::testing::AssertionFailure() << "nothing captured";
    while (std::chrono::steady_clock::now() < deadline) {
      last = showsScaled(display.capture(window), dump, scale);
      if (last) return last;
      std::this_thread::sleep_for(milliseconds(100));
    }
    return last;
  }

  IndexedImage promptScreen() { return headlessScreenAt(data.path(), holdThePrompt, promptPoll); }

  VirtualDisplay display;
  TempDir data;
  TempDir start;
  TempDir home;  // the config and state directories
};

}  // namespace kestrum::test_support
