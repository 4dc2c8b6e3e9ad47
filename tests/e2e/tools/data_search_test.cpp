// Where the game looks for its data set when no --data is given, run as a program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/data_set.h"
#include "support/file_bytes.h"
#include "support/program_run.h"
#include "support/screen_dump.h"
#include "support/temp_dir.h"

namespace kestrum::test_support {
namespace {

const std::filesystem::path builtData = KESTRUM_BUILT_DATA;
// Where this build installs the game and its data set under the prefix (bin/ and
// share/kestrum, or Debian's games/ and share/games/kestrum), so that a copy here is laid out
// as an install moved elsewhere is.
const std::filesystem::path installedGame =
    std::filesystem::path(KESTRUM_INSTALLED_GAME_DIR) / "kestrum";
const std::filesystem::path installedData = KESTRUM_INSTALLED_DATA_DIR;

// A copy of the data set whose closing picture is one colour, so a dump tells which was used.
void writeDataSet(const std::filesystem::path& directory, std::uint8_t closingColour) {
  DataFiles files;
  for (const char* name : {"da1.dat", "da2.dat", "da3.dat", "da5.dat", "da6.dat"}) {
    files[name] = readFile(builtData / name);
  }
  PixelMemory closing{};
  closing.fill(closingColour);
  files["da4.dat"] = wholeScreenPicture(closing);
  writeDataFiles(directory, files);
}

// The game (`program`, the built one unless given) run headless in `directory` with the data
// directories of the desktop set.
RunResult runWithDataDirectories(const std::vector<std::string>& arguments,
                                 const std::filesystem::path& directory,
                                 const std::filesystem::path& home, const std::string& dirs,
                                 const std::string& program = KESTRUM_BINARY) {
  ProcessSetup setup = kestrumSetup(arguments, directory);
  setup.argv.front() = program;
  setup.environment = {{"XDG_DATA_HOME", home.string()}, {"XDG_DATA_DIRS", dirs}};
  RunResult run = runProcess(setup);
  EXPECT_FALSE(run.timedOut);
  return run;
}

// The colour in the lower right corner of the closing picture, after the first game.
int closingColourUsed(const std::filesystem::path& directory, const std::filesystem::path& home,
                      const std::string& dirs) {
  const RunResult run =
      runWithDataDirectories({"--headless", "--dump-at", "100:" + (directory / "shot.png").string(),
                              "--stop-after", "150"},
                             directory, home, dirs);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  if (!std::filesystem::exists(directory / "shot.png")) return -1;
  return readDump(directory / "shot.png").pixels.back();
}

struct Search {
  const char* what;
  bool inCurrent, inHome, inFirstDir, inSecondDir;
  int expected;  // the closing colour of the set that is used
};

TEST(DataSearch, TakesTheFirstPlaceThatHoldsTheSpriteSheet) {
  const Search searches[] = {
      {"the current directory comes first", true, true, true, true, 1},
      {"then XDG_DATA_HOME", false, true, true, true, 2},
      {"then the XDG_DATA_DIRS in their order", false, false, true, true, 3},
      {"the second of the XDG_DATA_DIRS", false, false, false, true, 4},
  };
  for (const Search& search : searches) {
    SCOPED_TRACE(search.what);
    TempDir dir;
    const auto current = dir / "run", home = dir / "home", first = dir / "one",
               second = dir / "two";
    std::filesystem::create_directories(current);
    if (search.inCurrent) writeDataSet(current, 1);
    if (search.inHome) writeDataSet(home / "kestrum", 2);
    if (search.inFirstDir) writeDataSet(first / "kestrum", 3);
    if (search.inSecondDir) writeDataSet(second / "kestrum", 4);
    EXPECT_EQ(closingColourUsed(current, home, first.string() + ":" + second.string()),
              search.expected);
  }
}

// A copy of the game at `path`, away from the build tree and its data set.
void copyGame(const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  std::filesystem::copy_file(KESTRUM_BINARY, path);
}

TEST(DataSearch, WhenNoPlaceHoldsTheDataTheRunEndsWithFileNotFoundAndTheListOfPlaces) {
  if (installedData.empty()) GTEST_SKIP() << "this build installs its data outside the prefix";
  TempDir dir;
  copyGame(dir / installedGame);
  const RunResult run = runWithDataDirectories(
      {"--headless"}, dir.path(), dir / "home",
      (dir / "one").string() + ":" + (dir / "two").string(), (dir / installedGame).string());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("File not found"), std::string::npos) << run.out;
  for (const std::string& place :
       std::vector<std::string>{".", (dir / "home/kestrum").string(),
                                (dir / "one/kestrum").string(), (dir / "two/kestrum").string(),
                                (dir / "data").string(), (dir / installedData).string()}) {
    EXPECT_NE(run.err.find(place), std::string::npos) << place << " missing from: " << run.err;
  }
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

struct BesideTheProgram {
  const char* what;
  std::filesystem::path program;  // where the game is, in the temporary directory
  std::filesystem::path data;     // where the data set is
};

TEST(DataSearch, AfterTheDesktopsPlacesTheGameLooksBesideItself) {
  if (installedData.empty()) GTEST_SKIP() << "this build installs its data outside the prefix";
  const BesideTheProgram cases[] = {
      {"an install moved or unpacked elsewhere", installedGame, installedData},
      {"a build tree", "src/kestrum", "data"},
  };
  for (const auto& place : cases) {
    SCOPED_TRACE(place.what);
    TempDir dir;
    copyGame(dir / place.program);
    writeDataSet(dir / place.data, 7);
    const auto elsewhere = dir / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    const std::vector<std::string> shot{"--headless", "--dump-at", "100:shot.png", "--stop-after",
                                        "150"};
    const RunResult run = runWithDataDirectories(
        shot, elsewhere, dir / "home", (dir / "one").string(), (dir / place.program).string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ASSERT_TRUE(std::filesystem::exists(elsewhere / "shot.png"));
    EXPECT_EQ(readDump(elsewhere / "shot.png").pixels.back(), 7);

    // The desktop's places still come first.
    writeDataSet(dir / "one/kestrum", 8);
    runWithDataDirectories(shot, elsewhere, dir / "home", (dir / "one").string(),
                           (dir / place.program).string());
    EXPECT_EQ(readDump(elsewhere / "shot.png").pixels.back(), 8);
  }
}

TEST(DataSearch, TheGameInTheBuildTreePlaysTheBuiltDataSet) {
  TempDir dir;
  const RunResult run =
      runWithDataDirectories({"--headless", "--dump-at", "100:shot.png", "--stop-after", "150"},
                             dir.path(), dir / "home", (dir / "one").string());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const Bytes closing = readFile(builtData / "da4.dat");
  EXPECT_EQ(readDump(dir / "shot.png").pixels.back(), closing.back());
}

}  // namespace
}  // namespace kestrum::test_support
