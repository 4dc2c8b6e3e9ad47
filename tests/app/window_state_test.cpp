// The remembered window: its file read back, and what a damaged one gives.
#include "app/window_state.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

using test_support::TempDir;
using test_support::writeTextFile;

TEST(WindowState, SavedAndLoadedBack) {
  TempDir home;
  const std::string directory = (home / "state" / "kestrum").string();
  EXPECT_EQ(loadWindowState(directory), RememberedWindow{}) << "never saved: nothing remembered";
  const RememberedWindow window{1000, 750, 3, true};
  std::string why;
  ASSERT_TRUE(saveWindowState(directory, window, why)) << why;
  EXPECT_EQ(loadWindowState(directory), window);
}

// Root run with the user's HOME, where ~/.local/state/kestrum leads to a root-only folder:
// its file there was replaced. No link on the way is followed.
TEST(WindowState, NeverSavedThroughALinkOnTheWay) {
  TempDir dir;
  std::filesystem::create_directories(dir / "home/.local/state");
  std::filesystem::create_directories(dir / "rootonly");
  writeTextFile(dir / "rootonly/window", "theirs");
  std::filesystem::create_directory_symlink(dir / "rootonly", dir / "home/.local/state/kestrum");
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome == nullptr ? "" : oldHome;
  ::setenv("HOME", (dir / "home").c_str(), 1);
  std::string why;
  EXPECT_FALSE(saveWindowState((dir / "home/.local/state/kestrum").string(), {}, why));
  EXPECT_NE(why.find("symbolic link"), std::string::npos) << why;
  EXPECT_EQ(test_support::readTextFile(dir / "rootonly/window"), "theirs");
  if (oldHome == nullptr) {
    ::unsetenv("HOME");
  } else {
    ::setenv("HOME", savedHome.c_str(), 1);
  }
}

// Root run with another user's HOME: nothing made there, and nothing said at each end of a game
// (the start's note says it once).
TEST(WindowState, NothingIsSavedInAHomeOfAnotherUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the folder to another user";
  TempDir dir;
  std::filesystem::create_directories(dir / "home");
  ASSERT_EQ(::chown((dir / "home").c_str(), 65534, 65534), 0);
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome == nullptr ? "" : oldHome;
  ::setenv("HOME", (dir / "home").c_str(), 1);
  std::string why;
  EXPECT_TRUE(saveWindowState((dir / "home/.local/state/kestrum").string(), {640, 480, 2, false}, why));
  EXPECT_EQ(why, "");
  EXPECT_TRUE(std::filesystem::is_empty(dir / "home"));
  if (oldHome == nullptr) {
    ::unsetenv("HOME");
  } else {
    ::setenv("HOME", savedHome.c_str(), 1);
  }
}

TEST(WindowState, AWriteThatFailsSaysWhy) {
  TempDir home;
  writeTextFile(home / "file", "x");
  std::string why;
  EXPECT_FALSE(saveWindowState((home / "file" / "kestrum").string(), {}, why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(saveWindowState("", {}, why));
}

TEST(WindowState, LinesThatCannotBeUsedArePassedOver) {
  struct Case {
    const char* text;
    RememberedWindow expected;
  };
  const Case cases[] = {
      {"width = 640\nheight = 480\nfullscreen = no\n", {640, 480, std::nullopt, false}},
      {"width = 640\n", {}},  // half a size is none
      {"width = -5\nheight = 480\n", {}},
      {"width = 640\nheight = lots\nfullscreen = yes\n", {std::nullopt, std::nullopt, {}, true}},
      {"garbage\nwidth = 800\nheight = 600\nscale = 2\n", {800, 600, 2, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseWindowState(c.text), c.expected);
  }
}

}  // namespace
}  // namespace kestrum
