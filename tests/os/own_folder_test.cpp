// The user's own folders (OutputRules::ownFolder): walked down from the home folder without
// following a link at any depth, never into another user's folder, and nothing made in another
// user's home.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "os/output_file.h"
#include "os/user_directories.h"
#include "os/whole_file.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using test_support::TempDir;

const test_support::Bytes newBytes{'n', 'e', 'w'};
constexpr uid_t nobody = 65534;

// HOME for one test, put back after it.
class HomeFolder {
 public:
  explicit HomeFolder(const fs::path& home) {
    if (const char* old = std::getenv("HOME")) old_ = old;
    ::setenv("HOME", home.c_str(), 1);
  }
  ~HomeFolder() {
    if (old_) {
      ::setenv("HOME", old_->c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
  }
  HomeFolder(const HomeFolder&) = delete;
  HomeFolder& operator=(const HomeFolder&) = delete;

 private:
  std::optional<std::string> old_;
};

OutputRules ownFolder(bool newOnly = false) {
  OutputRules rules;
  rules.ownFile = !newOnly;
  rules.newOnly = newOnly;
  rules.ownFolder = true;
  return rules;
}

struct FolderCase {
  const char* name;
  enum class Who { anyone, root, notRoot } who;  // root: to give a folder to another user
  // Makes what the case needs in the temporary folder (home/ is there, and other/, whose
  // contents must stay as they are); returns the file to write.
  std::function<fs::path(const fs::path&)> make;
  const char* refusal;  // part of the message
};

void PrintTo(const FolderCase& c, std::ostream* out) {
  *out << c.name;
}

class OwnFolderRefusal : public ::testing::TestWithParam<FolderCase> {};

TEST_P(OwnFolderRefusal, WritesNothingAndMakesNothing) {
  const FolderCase& c = GetParam();
  if (c.who == FolderCase::Who::root && ::geteuid() != 0) {
    GTEST_SKIP() << "needs root to give a folder to another user";
  }
  if (c.who == FolderCase::Who::notRoot && ::geteuid() == 0) {
    GTEST_SKIP() << "the folder is root's own";
  }
  TempDir dir;
  fs::create_directories(dir / "home");
  fs::create_directories(dir / "other");
  test_support::writeTextFile(dir / "other/window", "theirs");
  const HomeFolder home(dir / "home");
  const fs::path file = c.make(dir.path());
  const auto before = test_support::entriesIn(dir / "home");
  try {
    writeOutputFile(file.string(), newBytes, ownFolder(file.extension() == ".png"));
    ADD_FAILURE() << "written";
  } catch (const FileError& error) {
    EXPECT_NE(std::string(error.what()).find(c.refusal), std::string::npos) << error.what();
  }
  EXPECT_EQ(test_support::readTextFile(dir / "other/window"), "theirs");
  EXPECT_EQ(test_support::entriesIn(dir / "other"), 1u) << "made where a link led";
  EXPECT_EQ(test_support::entriesIn(dir / "home"), before) << "made in the home folder";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OwnFolderRefusal,
    ::testing::Values(
        // Root run with the user's HOME replaced a root-only file through a link one folder up.
        FolderCase{"aLinkOneFolderUp", FolderCase::Who::anyone,
                   [](const fs::path& d) {
                     fs::create_directories(d / "home/.local/state");
                     fs::create_directory_symlink(d / "other", d / "home/.local/state/kestrum");
                     return d / "home/.local/state/kestrum/window";
                   },
                   "'kestrum' on its way is a symbolic link, which is not followed"},
        FolderCase{"aLinkHigherUp", FolderCase::Who::anyone,
                   [](const fs::path& d) {
                     fs::create_directory_symlink(d / "other", d / "home/.local");
                     return d / "home/.local/state/kestrum/window";
                   },
                   "'.local' on its way is a symbolic link"},
        FolderCase{"aFileOnTheWay", FolderCase::Who::anyone,
                   [](const fs::path& d) {
                     test_support::writeTextFile(d / "home/.local", "");
                     return d / "home/.local/state/kestrum/window";
                   },
                   "'.local' on its way is not a folder"},
        FolderCase{"anotherUsersFolderOnTheWay", FolderCase::Who::root,
                   [](const fs::path& d) {
                     fs::create_directories(d / "home/.local");
                     EXPECT_EQ(::chown((d / "home/.local").c_str(), nobody, nobody), 0);
                     return d / "home/.local/state/kestrum/window";
                   },
                   "'.local' on its way belongs to another user"},
        // Root run with another user's HOME left root's folders in it, which that user could
        // then not use or remove.
        FolderCase{"anotherUsersHome", FolderCase::Who::root,
                   [](const fs::path& d) {
                     EXPECT_EQ(::chown((d / "home").c_str(), nobody, nobody), 0);
                     return d / "home/Pictures/kestrum/kestrum-1.png";
                   },
                   "the home folder belongs to another user, so kestrum makes nothing in it"},
        // XDG_PICTURES_DIR="$HOME/../rootonly" made root write in a root-only folder.
        FolderCase{"upAndOutOfTheHome", FolderCase::Who::root,
                   [](const fs::path& d) {
                     EXPECT_EQ(::chown((d / "other").c_str(), nobody, nobody), 0);
                     return d / "home/../other/kestrum/kestrum-1.png";
                   },
                   "belongs to another user, so nothing is made in it"},
        // XDG_PICTURES_DIR="/": kestrum/ made at the top of the file system.
        FolderCase{"theTopFolder", FolderCase::Who::notRoot,
                   [](const fs::path&) { return fs::path("/kestrum/kestrum-1.png"); },
                   "'/' belongs to another user"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OwnFolder, MissingFoldersAreMadeFromTheHomeFolderDownAndTheFileWritten) {
  TempDir dir;
  fs::create_directories(dir / "home");
  const HomeFolder home(dir / "home");
  const fs::path file = dir / "home/.local/state/kestrum/window";
  writeOutputFile(file.string(), newBytes, ownFolder());
  EXPECT_EQ(test_support::readTextFile(file), "new");
  EXPECT_FALSE(fs::is_symlink(dir / "home/.local/state"));
  // Again, into the folders now there; and a new-only name beside it.
  writeOutputFile(file.string(), test_support::Bytes{'2'}, ownFolder());
  EXPECT_EQ(test_support::readTextFile(file), "2");
  writeOutputFile((file.parent_path() / "shot.png").string(), newBytes, ownFolder(true));
  EXPECT_EQ(test_support::entriesIn(file.parent_path()), 2u);
  EXPECT_THROW(
      writeOutputFile((file.parent_path() / "shot.png").string(), newBytes, ownFolder(true)),
      NameTakenError);
}

// A read-only ~/Pictures once gave "No such file or directory": the folder that could not be
// made was then looked for.
TEST(OwnFolder, AFolderThatCannotBeMadeIsToldWithItsReason) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may make a folder in a read-only one";
  TempDir dir;
  fs::create_directories(dir / "home/Pictures");
  fs::permissions(dir / "home/Pictures", fs::perms::owner_read | fs::perms::owner_exec);
  const HomeFolder home(dir / "home");
  try {
    writeOutputFile((dir / "home/Pictures/kestrum/kestrum-1.png").string(), newBytes,
                    ownFolder(true));
    ADD_FAILURE() << "written";
  } catch (const FileError& error) {
    EXPECT_STREQ(error.what(), "Permission denied");
  }
  fs::permissions(dir / "home/Pictures", fs::perms::owner_all);
}

// Outside the home folder (XDG_STATE_HOME, a pictures folder named by its full path): from the
// nearest folder that is there, when it is the user's.
TEST(OwnFolder, OutsideTheHomeFolderTheWalkStartsAtTheNearestFolderThere) {
  TempDir dir;
  fs::create_directories(dir / "home");
  const HomeFolder home(dir / "home");
  const fs::path file = dir / "state/deeper/kestrum/window";
  writeOutputFile(file.string(), newBytes, ownFolder());
  EXPECT_EQ(test_support::readTextFile(file), "new");
  // The folder named is taken as it is named; below it no link is followed.
  fs::create_directories(dir / "elsewhere");
  fs::create_directories(dir / "state2");
  fs::create_directory_symlink(dir / "elsewhere", dir / "state2/kestrum");
  EXPECT_THROW(writeOutputFile((dir / "state2/kestrum/window").string(), newBytes, ownFolder()),
               FileError);
  EXPECT_EQ(test_support::entriesIn(dir / "elsewhere"), 0u);
}

}  // namespace
}  // namespace kestrum
