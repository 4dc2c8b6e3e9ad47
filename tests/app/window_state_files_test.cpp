// The remembered window's file where links, FIFOs and odd names stand in its place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/window_state.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

using test_support::TempDir;
using test_support::writeTextFile;

// Run as root with a user's HOME, a link planted there would make the game write anywhere.
TEST(WindowState, ALinkInItsPlaceIsRefusedAndLeadsNowhere) {
  TempDir home;
  const auto directory = home / "state" / "kestrum";
  std::filesystem::create_directories(directory);
  std::filesystem::create_directories(home / "other");
  writeTextFile(home / "other" / "victim", "theirs");
  std::filesystem::create_symlink(home / "other" / "victim", directory / "window");
  std::string why;
  EXPECT_FALSE(saveWindowState(directory.string(), {}, why));
  EXPECT_NE(why.find("symbolic link"), std::string::npos) << why;
  EXPECT_NE(why.find("window'"), std::string::npos) << "the message names the file: " << why;
  EXPECT_EQ(test_support::readTextFile(home / "other" / "victim"), "theirs");
  std::filesystem::remove(directory / "window");
  std::filesystem::create_symlink(home / "other" / "made", directory / "window");
  EXPECT_FALSE(saveWindowState(directory.string(), {}, why));
  EXPECT_FALSE(std::filesystem::exists(home / "other" / "made"));
}

TEST(WindowState, AFifoInItsPlaceIsRefusedAtOnceWithAReason) {
  TempDir home;
  const auto directory = home / "kestrum";
  std::filesystem::create_directories(directory);
  ASSERT_EQ(::mkfifo((directory / "window").c_str(), 0600), 0);
  std::string why;
  EXPECT_EQ(loadWindowState(directory.string(), why), RememberedWindow{});  // no writer: no hang
  EXPECT_NE(why.find("not a regular file"), std::string::npos) << why;
}

TEST(WindowState, AFailureNamesTheFileShortAndPrintable) {
  TempDir home;
  // A long name with control bytes in it, under a file where a directory should be.
  const std::string bad = std::string(3000, 'a') + "\x1b[7m\n";
  writeTextFile(home / "file", "x");
  std::string why;
  EXPECT_FALSE(saveWindowState((home / "file" / bad).string(), {}, why));
  EXPECT_LT(why.size(), 300u) << why;
  for (const char c : why) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << why;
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
  EXPECT_TRUE(
      saveWindowState((dir / "home/.local/state/kestrum").string(), {640, 480, 2, false}, why));
  EXPECT_EQ(why, "");
  EXPECT_TRUE(std::filesystem::is_empty(dir / "home"));
  if (oldHome == nullptr) {
    ::unsetenv("HOME");
  } else {
    ::setenv("HOME", savedHome.c_str(), 1);
  }
}

}  // namespace
}  // namespace kestrum
