// The user's config and state folders from the environment, and what is passed over.
#include "os/user_directories.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

using namespace std::string_literals;

// Sets the three variables for one case and puts the old values back after it.
class Environment {
 public:
  // An empty optional unsets the variable instead of leaving it alone, so the settings of whoever
  // runs the tests cannot leak into a case.
  Environment(const std::optional<std::string>& home, const std::optional<std::string>& config,
              const std::optional<std::string>& state) {
    set("HOME", home);
    set("XDG_CONFIG_HOME", config);
    set("XDG_STATE_HOME", state);
  }
  // A saved nullopt means the variable did not exist before. It is unset again, since an empty
  // value would not be the same state.
  ~Environment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  // A copy would put the old values back a second time, perhaps in the middle of a later case.
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

 private:
  // The old value is copied into a string before anything changes, because setenv and unsetenv may
  // invalidate the pointer getenv returned.
  void set(const std::string& name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old == nullptr ? std::nullopt : std::optional<std::string>(old));
    if (value) {
      ::setenv(name.c_str(), value->c_str(), 1);
    } else {
      ::unsetenv(name.c_str());
    }
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// An empty optional is an unset variable; an empty expected folder means there is no usable place.
struct PlaceCase {
  std::optional<std::string> home, config, state;
  std::string configDirectory, stateDirectory;
  bool noted;
};

// Take "relhome" with config "/c" and no state: the config folder is /c/kestrum, but the state
// would need HOME, so it is empty and a note is given. With "/s" set as well HOME is not needed
// and there is no note. A HOME that is not set at all gives no note either.
TEST(UserDirectories, OnlyAbsolutePlacesAreUsedAndARelativeHomeIsNoted) {
  const PlaceCase cases[] = {
      {"/home/u", {}, {}, "/home/u/.config/kestrum", "/home/u/.local/state/kestrum", false},
      {"/home/u", "/c", "/s", "/c/kestrum", "/s/kestrum", false},
      {"/home/u", "rel", "rel", "/home/u/.config/kestrum", "/home/u/.local/state/kestrum", false},
      // A relative HOME would put the state under the data directory the game runs in.
      {"relhome", {}, {}, "", "", true},
      {"relhome", "/c", {}, "/c/kestrum", "", true},
      {"relhome", "/c", "/s", "/c/kestrum", "/s/kestrum", false},
      {{}, {}, {}, "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.home.value_or("(no HOME)"));
    // Lives for one turn of the loop, so the old values are back before the next case.
    const Environment environment(c.home, c.config, c.state);
    EXPECT_EQ(configDirectory(), c.configDirectory);
    EXPECT_EQ(stateDirectory(), c.stateDirectory);
    EXPECT_EQ(!userDirectoriesNote().empty(), c.noted) << userDirectoriesNote();
  }
}

struct PicturesCase {
  const char* what;
  std::optional<std::string> userDirs;  // the file's text; none: no file
  std::string expected;                 // under the home folder
};

// xdg-user-dirs' file names the pictures folder under $HOME or as a full path; anything else
// in it is passed over, and without it the pictures are in ~/Pictures.
TEST(UserDirectories, PicturesAreWhereUserDirsSaysElseInPictures) {
  const PicturesCase cases[] = {
      {"no file", std::nullopt, "/Pictures/kestrum"},
      {"under HOME", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/Bilder/kestrum"},
      {"among the others, with comments",
       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "XDG_PICTURES_DIR=\"$HOME/Images\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n",
       "/Images/kestrum"},
      {"quoted characters", "XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\" \\$1\"\n",
       "/My \"Pics\" $1/kestrum"},
      {"HOME itself: the folder turned off", "XDG_PICTURES_DIR=\"$HOME\"\n", "/kestrum"},
      {"a relative path", "XDG_PICTURES_DIR=\"Pictures2\"\n", "/Pictures/kestrum"},
      {"another variable", "XDG_PICTURES_DIR=\"$HOMEDIR/x\"\n", "/Pictures/kestrum"},
      {"no closing quote", "XDG_PICTURES_DIR=\"$HOME/Open\n", "/Pictures/kestrum"},
      {"a trailing slash", "XDG_PICTURES_DIR=\"$HOME/Photos/\"\n", "/Photos/kestrum"},
      // xdg-user-dir expands the variable in both spellings, as the shell does.
      {"${HOME}", "XDG_PICTURES_DIR=\"${HOME}/Bilder\"\n", "/Bilder/kestrum"},
      {"$HOME after a folder's name", "XDG_PICTURES_DIR=\"$HOME/a-$HOME\"\n", "$HOME"},
      // A NUL cut every name at the folder before it, which existed: the numbering of the
      // screenshots never ended. A control byte is no folder anyone meant.
      {"a NUL", "XDG_PICTURES_DIR=\"$HOME/P\0x\"\n"s, "/Pictures/kestrum"},
      {"a NUL after a good line",
       "XDG_PICTURES_DIR=\"$HOME/Good\"\nXDG_PICTURES_DIR=\"$HOME/\0\"\n"s, "/Good/kestrum"},
      {"an escape sequence", "XDG_PICTURES_DIR=\"$HOME/\x1b[2J\"\n", "/Pictures/kestrum"},
      {"a tab", "XDG_PICTURES_DIR=\"$HOME/a\tb\"\n", "/Pictures/kestrum"},
      {"a line break quoted", "XDG_PICTURES_DIR=\"$HOME/a\\\rb\"\n", "/Pictures/kestrum"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::TempDir home;
    const Environment environment(home.path().string(), (home / "config").string(), {});
    if (c.userDirs) {
      std::filesystem::create_directories(home / "config");
      test_support::writeTextFile(home / "config" / "user-dirs.dirs", *c.userDirs);
    }
    std::string expected = c.expected;
    // "$HOME" in the expected name: the home folder again, inside the name.
    if (const auto at = expected.find("$HOME"); at != std::string::npos) {
      expected = "/a-" + home.path().string() + "/kestrum";
    }
    EXPECT_EQ(picturesDirectory(), home.path().string() + expected);
    EXPECT_EQ(homeDirectory(), home.path().string());
  }
}

// Root run with another user's HOME: nothing is to be made there, and the start says so once.
TEST(UserDirectories, AHomeOfAnotherUsersIsNoted) {
  test_support::TempDir home;
  const Environment own(home.path().string(), {}, {});
  EXPECT_FALSE(homeIsAnotherUsers());
  EXPECT_EQ(userDirectoriesNote(), "");
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the folder to another user";
  ASSERT_EQ(::chown(home.path().c_str(), 65534, 65534), 0);
  EXPECT_TRUE(homeIsAnotherUsers());
  EXPECT_NE(userDirectoriesNote().find("belongs to another user, so nothing is saved there"),
            std::string::npos)
      << userDirectoriesNote();
  ASSERT_EQ(::chown(home.path().c_str(), 0, 0), 0);  // for its removal
}

TEST(UserDirectories, AFullPathNamedIsTakenAndNoHomeIsNoPlace) {
  test_support::TempDir home;
  {
    // Confined to a block so that the real environment is back before noHome changes it again.
    // XDG_CONFIG_HOME is unset, which makes ~/.config the place to look.
    const Environment environment(home.path().string(), {}, {});
    std::filesystem::create_directories(home / ".config");
    test_support::writeTextFile(home / ".config" / "user-dirs.dirs",
                                "XDG_PICTURES_DIR=\"/srv/shared/pictures\"\n");
    EXPECT_EQ(picturesDirectory(), "/srv/shared/pictures/kestrum") << "~/.config by default";
  }
  // Without HOME there is nothing to build a path on, and both functions answer with an empty
  // string.
  const Environment noHome({}, {}, {});
  EXPECT_EQ(picturesDirectory(), "");
  EXPECT_EQ(homeDirectory(), "");
}

}  // namespace
}  // namespace kestrum
