// Where the Windows edition finds its data set: the current folder, then
// %LOCALAPPDATA%\kestrum, then the folder of kestrum.exe, as a player unpacks it.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/file_bytes.h"
#include "support/program_run.h"
#include "support/temp_dir.h"

namespace kestrum::test_support {
namespace {

namespace fs = std::filesystem;

// An unpacked game: kestrum.exe and SDL2.dll beside the data set of the build.
fs::path unpackGame(const TempDir& dir) {
  const fs::path game = dir / "kestrum";
  fs::create_directories(game);
  // KESTRUM_BINARY names the built program; only its folder is used here, so SDL2.dll has to lie
  // beside it in the build as well.
  const fs::path binary = KESTRUM_BINARY;
  for (const auto& name : {"kestrum.exe", "SDL2.dll"})
    fs::copy_file(binary.parent_path() / name, game / name);
  for (const auto& entry : fs::directory_iterator(KESTRUM_BUILT_DATA)) {
    fs::copy_file(entry.path(), game / entry.path().filename());
  }
  return game;
}

// Points LOCALAPPDATA at a test's own folder for the object's lifetime, so a test must keep it in
// a named variable until the run is over.
class LocalAppData {
 public:
  explicit LocalAppData(const fs::path& value) {
    ::SetEnvironmentVariableW(L"LOCALAPPDATA", value.c_str());
  }
  // An empty saved_ stands for a variable that was not set, and passing null removes it again.
  ~LocalAppData() {
    ::SetEnvironmentVariableW(L"LOCALAPPDATA", saved_.empty() ? nullptr : saved_.c_str());
  }
  LocalAppData(const LocalAppData&) = delete;
  LocalAppData& operator=(const LocalAppData&) = delete;

 private:
  // The initializer runs before the constructor's body, so it reads the old value before that is
  // overwritten. The buffer holds 32768 characters because Windows limits a variable to 32767 and
  // a final null.
  std::wstring saved_ = [] {
    wchar_t buffer[32768];
    const DWORD length = ::GetEnvironmentVariableW(L"LOCALAPPDATA", buffer, 32768);
    return std::wstring(buffer, length);
  }();
};

// Runs the game with `from` as its current folder. The key file and end.png are given as bare
// names, so both lie in `from`, which must already exist.
RunResult answerNo(const fs::path& game, const fs::path& from) {
  writeTextFile(from / "keys.txt", "59 n\n");
  return runChild((game / "kestrum.exe").string(),
                  {"--headless", "--keys", "keys.txt", "--dump-end", "end.png"}, from);
}

TEST(WindowsDataSearch, AnUnpackedGameFindsTheDataBesideItself) {
  TempDir dir;
  const fs::path game = unpackGame(dir);
  fs::create_directories(dir / "elsewhere");
  // This folder is never created, and "elsewhere" holds only keys.txt, so the first two places
  // offer no data and the search has to reach the game's own folder.
  const LocalAppData noCopy(dir / "appdata");
  const RunResult run = answerNo(game, dir / "elsewhere");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(fs::exists(dir / "elsewhere" / "end.png")) << "dumps go where the game started";
}

TEST(WindowsDataSearch, ThePlayersOwnCopyComesBeforeTheUnpackedOne) {
  TempDir dir;
  const fs::path game = unpackGame(dir);
  // The player's copy lacks the first game-over picture: its report shows that it was used.
  fs::create_directories(dir / "appdata" / "kestrum");
  // The unpacked copy does have da1.dat. "File not found" in the output therefore means that the
  // game took the player's copy and did not fill the gap from the next folder.
  for (const auto& entry : fs::directory_iterator(KESTRUM_BUILT_DATA)) {
    if (entry.path().filename() != "da1.dat") {
      fs::copy_file(entry.path(), dir / "appdata" / "kestrum" / entry.path().filename());
    }
  }
  fs::create_directories(dir / "elsewhere");
  const LocalAppData copy(dir / "appdata");
  const RunResult run = answerNo(game, dir / "elsewhere");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.out.find("File not found"), std::string::npos) << run.out;
}

TEST(WindowsDataSearch, NoDataSetNamesEveryFolderLookedIn) {
  TempDir dir;
  fs::create_directories(dir / "bare");
  fs::copy_file(fs::path(KESTRUM_BINARY).parent_path() / "kestrum.exe",
                dir / "bare" / "kestrum.exe");
  fs::copy_file(fs::path(KESTRUM_BINARY).parent_path() / "SDL2.dll", dir / "bare" / "SDL2.dll");
  // Neither this folder nor "bare" holds data, and the current folder has just keys.txt besides
  // "bare", so all three places fail.
  const LocalAppData none(dir / "appdata");
  const RunResult run = answerNo(dir / "bare", dir.path());
  EXPECT_NE(run.err.find("no data set found"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find((dir / "appdata").string() + "\\kestrum"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find((dir / "bare").string()), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("File not found"), std::string::npos) << run.out;
}

// Arguments reach the game in UTF-8 whatever the system's code page: a dump named in letters
// outside it is written under that name.
TEST(WindowsCommandLine, NamesOutsideTheCodePageArriveWhole) {
  TempDir dir;
  const fs::path game = unpackGame(dir);
  writeTextFile(dir / "keys.txt", "59 n\n");
  // The name is spelled in UTF-8 bytes, so it does not depend on the compiler's character set:
  // 0xCE 0xBB is U+03BB, 0xC3 0xA9 is U+00E9 and 0xE2 0x82 0xAC is U+20AC.
  const std::string name = "\xce\xbb\xc3\xa9-\xe2\x82\xac.png";  // λé-€.png
  const RunResult run =
      runChild((game / "kestrum.exe").string(),
               {"--headless", "--keys", "keys.txt", "--dump-end", name}, dir.path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The wide literal bypasses the code page, so a name garbled on its way to the game cannot match
  // by being garbled here too.
  EXPECT_TRUE(fs::exists(dir.path() / fs::path(L"\u03bb\u00e9-\u20ac.png"))) << run.err;
}

}  // namespace
}  // namespace kestrum::test_support
