// Screenshots from the window: the keys, the folder they go to, their shape and the notice in
// the window's title.
#include <signal.h>

#include <optional>
#include <regex>

#include "e2e/window/window_fixture.h"
#include "runtime/standard_palette.h"

namespace kestrum::test_support {
namespace {

using Clock = std::chrono::steady_clock;

// The data set's sprite sheet, which the window shows as its title.
IndexedImage titleScreen() {
  IndexedImage image{screenWidth, screenHeight, {}, {}};
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) image.pixels.push_back(spriteSheetIndex(x, y));
  }
  for (const Rgb6& c : standardPalette()) image.palette.push_back(widened(c));
  return image;
}

// Where the game is started, and so where a desktop or a terminal would have started it.
enum class StartIn { home, root, elsewhere };

struct ShotCase {
  const char* name;
  const char* key;  // in xdotool's words
  StartIn start;
  bool onATerminal;
  std::optional<std::string> userDirs;  // the text of user-dirs.dirs; none: no such file
  std::string config;                   // the config file's text
  std::vector<std::string> options;
  std::string folder;  // where the screenshot lands: under the home folder, or "start"
  int width, height;
};

void PrintTo(const ShotCase& c, std::ostream* out) {
  *out << c.name;
}

class Screenshots : public WindowTest, public ::testing::WithParamInterface<ShotCase> {
 protected:
  std::filesystem::path folderOf(const ShotCase& c) {
    return c.folder == "start" ? start.path() : home / c.folder;
  }
  // Waits for the window to show something other than black: the title is up.
  bool waitUntilDrawn(unsigned long window) {
    const auto deadline = Clock::now() + milliseconds(20000);
    while (Clock::now() < deadline) {
      const RgbImage shown = display.capture(window);
      for (const Rgb8& pixel : shown.pixels) {
        if (pixel != Rgb8{}) return true;
      }
      std::this_thread::sleep_for(milliseconds(50));
    }
    return false;
  }
  std::vector<std::filesystem::path> picturesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    std::error_code none;
    for (const auto& entry : std::filesystem::directory_iterator(folder, none)) {
      if (entry.path().extension() == ".png") found.push_back(entry.path());
    }
    return found;
  }
};

TEST_P(Screenshots, GoWhereThePlayerLooksInTheShapeTheWindowShows) {
  const ShotCase& c = GetParam();
  std::filesystem::create_directories(home / "config" / "kestrum");
  writeTextFile(home / "config" / "kestrum" / "kestrum.conf", c.config);
  if (c.userDirs) writeTextFile(home / "config" / "user-dirs.dirs", *c.userDirs);
  ProcessSetup setup = windowSetup(c.options);
  setup.environment.push_back({"HOME", home.path().string()});
  setup.directory = c.start == StartIn::home   ? home.path()
                    : c.start == StartIn::root ? std::filesystem::path("/")
                                               : start.path();
  std::optional<PseudoTerminal> terminal;
  if (c.onATerminal) setup.terminal = &terminal.emplace();
  ChildProcess game(setup);
  const unsigned long window = windowOf(game);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(waitUntilDrawn(window));

  display.type(window, c.key);
  const std::filesystem::path folder = folderOf(c);
  const auto deadline = Clock::now() + milliseconds(10000);
  while (picturesIn(folder).empty() && Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(50));
  }
  const auto shots = picturesIn(folder);
  ASSERT_EQ(shots.size(), 1u) << "in " << folder << "; stderr: " << game.err();
  const std::string name = shots[0].filename().string();
  EXPECT_TRUE(std::regex_match(name, std::regex("kestrum-[0-9]{8}-[0-9]{6}\\.png"))) << name;
  // The window says so in its title, and the title goes back to the name after a while.
  const std::string notice = "Kestrum: saved " + name;
  std::string title;
  for (auto until = Clock::now() + milliseconds(3000); Clock::now() < until;) {
    title = display.tool("xdotool getwindowname " + std::to_string(window));
    if (title == notice + "\n") break;
    std::this_thread::sleep_for(milliseconds(50));
  }
  EXPECT_EQ(title, notice + "\n");

  // Each of the screen's pixels is a whole block of the picture, in the screen's own colours;
  // looked at in the middle of each block.
  const IndexedImage shot = readDump(shots[0]);
  const IndexedImage screen = titleScreen();
  ASSERT_EQ(shot.width, c.width);
  ASSERT_EQ(shot.height, c.height);
  EXPECT_TRUE(shot.palette == screen.palette);
  const int across = c.width / screenWidth;
  int wrong = 0;
  for (int y = 0; y < screenHeight; ++y) {
    const int row = (2 * y + 1) * c.height / (2 * screenHeight);
    for (int x = 0; x < screenWidth; ++x) {
      const auto at = static_cast<std::size_t>(row) * c.width +
                      static_cast<std::size_t>(x) * across + across / 2;
      wrong += shot.pixels[at] != screen.pixels[static_cast<std::size_t>(y) * screenWidth + x];
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels that are not the screen's";

  game.signal(SIGTERM);
  EXPECT_EQ(game.waitFor(milliseconds(10000)), 128 + SIGTERM) << game.err();
  if (folder != start.path()) {
    EXPECT_TRUE(picturesIn(start.path()).empty()) << "a copy in the start directory";
  }
}

const std::vector<std::string> squareAtTwo{"--no-aspect", "--scale", "2"};

INSTANTIATE_TEST_SUITE_P(
    KeysAndPlaces, Screenshots,
    ::testing::Values(
        // A desktop starts its programs in the home folder or in "/", with no terminal.
        ShotCase{"PrintFromTheDesktopsHome", "Print", StartIn::home, false, std::nullopt, "",
                 squareAtTwo, "Pictures/kestrum", 640, 400},
        ShotCase{"F12FromTheDesktopsRoot", "F12", StartIn::root, false, std::nullopt, "",
                 squareAtTwo, "Pictures/kestrum", 640, 400},
        ShotCase{"ThePicturesFolderUserDirsNames", "F12", StartIn::home, false,
                 "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "", squareAtTwo, "Bilder/kestrum", 640,
                 400},
        // From a terminal, or from a folder of its own, the start directory is meant.
        ShotCase{"OnATerminalInTheHomeFolder", "Print", StartIn::home, true, std::nullopt, "",
                 squareAtTwo, "", 640, 400},
        ShotCase{"FromAnotherFolder", "F12", StartIn::elsewhere, false, std::nullopt, "",
                 squareAtTwo, "start", 640, 400},
        ShotCase{"TheConfigFilesKey", "F5", StartIn::elsewhere, false, std::nullopt,
                 "screenshot-key = f5\n", squareAtTwo, "start", 640, 400},
        // The shape: 4:3 by default, at the window's scale; the screen's own 320x200 on asking.
        ShotCase{"FourByThreeAtTheWindowsScale",
                 "F12",
                 StartIn::elsewhere,
                 false,
                 std::nullopt,
                 "",
                 {"--scale", "3"},
                 "start",
                 960,
                 720},
        ShotCase{"TheScreensOwnPixels",
                 "Print",
                 StartIn::elsewhere,
                 false,
                 std::nullopt,
                 "screenshot-size = 320x200\n",
                 {"--scale", "3"},
                 "start",
                 320,
                 200}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrum::test_support
