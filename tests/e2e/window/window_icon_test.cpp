// The window carries the game's icon, as the desktop's launcher shows it, and the class that
// the desktop entry names, by which a dock knows the window for the entry's.
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/window/window_fixture.h"
#include "window/window_icon.h"

namespace kestrum::test_support {
namespace {

class WindowIcon : public WindowTest {};

TEST_F(WindowIcon, TheWindowsClassIsTheDesktopEntrysStartupWMClass) {
  std::ifstream entry(KESTRUM_DESKTOP_ENTRY);
  ASSERT_TRUE(entry) << KESTRUM_DESKTOP_ENTRY;
  std::string named;
  for (std::string line; std::getline(entry, line);) {
    if (line.starts_with("StartupWMClass=")) named = line.substr(line.find('=') + 1);
  }
  ASSERT_FALSE(named.empty()) << "the desktop entry names no StartupWMClass";

  auto game = launch({"--scale", "1", "--keys", keys(holdThePrompt)});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  // WM_CLASS holds the instance's name and the class's; docks match either, GNOME the class.
  EXPECT_EQ(display.tool("xprop -id " + std::to_string(window) + " WM_CLASS"),
            "WM_CLASS(STRING) = \"" + named + "\", \"" + named + "\"\n");
  game->signal(SIGTERM);
  EXPECT_EQ(game->waitFor(milliseconds(10000)), 128 + SIGTERM) << game->err();
}

TEST_F(WindowIcon, IsTheDesktopIconAt64Pixels) {
  auto game = launch({"--scale", "1", "--keys", keys(holdThePrompt)});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  // _NET_WM_ICON: width, height, then one ARGB value a pixel, rows top first.
  std::string said =
      display.tool("xprop -id " + std::to_string(window) + " -notype 32c _NET_WM_ICON");
  const auto equals = said.find('=');
  ASSERT_NE(equals, std::string::npos) << said;
  for (char& c : said) {
    if (c == ',') c = ' ';
  }
  std::istringstream values(said.substr(equals + 1));
  std::vector<unsigned long> icon;
  for (unsigned long value = 0; values >> value;) icon.push_back(value);
  ASSERT_GE(icon.size(), 2u);
  ASSERT_EQ(icon[0], static_cast<unsigned long>(windowIconSize));
  ASSERT_EQ(icon[1], static_cast<unsigned long>(windowIconSize));
  ASSERT_EQ(icon.size(), 2u + windowIconSize * windowIconSize);
  int seeThrough = 0;
  for (std::size_t i = 0; i < windowIconSize * windowIconSize; ++i) {
    const std::uint8_t* p = &windowIconPixels[4 * i];
    const unsigned long argb =
        (static_cast<unsigned long>(p[3]) << 24) | (p[0] << 16) | (p[1] << 8) | p[2];
    ASSERT_EQ(icon[2 + i], argb) << "pixel " << i % windowIconSize << "," << i / windowIconSize;
    if (p[3] == 0) ++seeThrough;
  }
  EXPECT_GT(seeThrough, 0);  // the corners outside the round badge
  game->signal(SIGTERM);
  game->waitFor(milliseconds(10000));
}

}  // namespace
}  // namespace kestrum::test_support
