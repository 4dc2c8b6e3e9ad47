// Installing into a temporary prefix, then playing one game with the installed program on the
// installed data set, found through the data directories of the desktop.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "runtime/font.h"
#include "support/file_bytes.h"
#include "support/palette_file.h"
#include "support/program_run.h"
#include "support/screen_dump.h"
#include "support/temp_dir.h"

namespace kestrum::test_support {
namespace {

constexpr std::uint8_t promptColour = 15;

// Where this build puts the game and its data set under the prefix: bin/ and share/kestrum, or
// Debian's games/ and share/games/kestrum.
const std::filesystem::path gameDir = KESTRUM_INSTALLED_GAME_DIR;
const std::filesystem::path dataDir = KESTRUM_INSTALLED_DATA_DIR;

TEST(Install, PutsTheGameItsToolDataSetAndDesktopFilesUnderThePrefix) {
  if (gameDir.empty() || dataDir.empty()) {
    GTEST_SKIP() << "this build installs the game or its data outside the prefix";
  }
  TempDir prefix;
  const RunResult install =
      runChild(KESTRUM_CMAKE, {"--install", KESTRUM_BUILD_DIR, "--prefix", prefix.path().string()},
               prefix.path(), 120);
  ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
  std::vector<std::string> files{(gameDir / "kestrum").string(),
                                 "bin/kestrum-pic",
                                 "share/applications/io.github.kestrum.kestrum.desktop",
                                 "share/metainfo/io.github.kestrum.kestrum.metainfo.xml",
                                 "share/man/man6/kestrum.6.gz",
                                 "share/man/man1/kestrum-pic.1.gz",
                                 "share/bash-completion/completions/kestrum",
                                 "share/bash-completion/completions/kestrum-pic"};
  if (KESTRUM_PACKAGE_FILES_INSTALLED) {
    files.insert(files.end(), {"share/doc/kestrum/copyright", "share/doc/kestrum/changelog.gz"});
  }
  for (const char* name : {"da1.dat", "da2.dat", "da3.dat", "da4.dat", "da5.dat", "da6.dat"}) {
    files.push_back((dataDir / name).string());
  }
  for (int size : {16, 32, 48, 64, 128, 256}) {
    const std::string square = std::to_string(size) + "x" + std::to_string(size);
    files.push_back("share/icons/hicolor/" + square + "/apps/kestrum.png");
  }
  for (const std::string& file : files) {
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix / file)) << file;
  }
  for (const char* name : {"da1.dat", "da4.dat", "da6.dat"}) {
    EXPECT_EQ(readFile(prefix / dataDir / name),
              readFile(std::filesystem::path(KESTRUM_BUILT_DATA) / name));
  }

  // One game with no keys: the missile hits at poll 59, the pictures play, and from then on
  // the prompt polls over the closing picture.
  TempDir elsewhere;
  ProcessSetup installed;
  installed.argv = {(prefix / gameDir / "kestrum").string(),
                    "--headless",
                    "--dump-at",
                    "58:play.png",
                    "--dump-at",
                    "100:over.png",
                    "--stop-after",
                    "200"};
  installed.directory = elsewhere.path();
  installed.environment = {{"XDG_DATA_HOME", (elsewhere / "nothing-here").string()},
                           {"XDG_DATA_DIRS", (prefix / dataDir).parent_path().string()}};
  const RunResult run = runProcess(installed);
  ASSERT_FALSE(run.timedOut);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");

  const IndexedImage over = readDump(elsewhere / "over.png");
  const Bytes closing = readFile(prefix / dataDir / "da4.dat");
  EXPECT_TRUE(samePalette(over, paletteOfFile(readFile(prefix / dataDir / "da6.dat"))));
  const std::string prompt = "Will du Play again (J/N)";
  for (int y = 0; y < screenHeight; ++y) {
    for (int x = 0; x < screenWidth; ++x) {
      const std::uint8_t shown = over.pixels[y * screenWidth + x];
      const bool inPrompt = y >= 128 && y < 136 && x < 8 * static_cast<int>(prompt.size());
      if (!inPrompt) {
        ASSERT_EQ(shown, closing[7 + y * screenWidth + x]) << "at (" << x << "," << y << ")";
        continue;
      }
      const Glyph& glyph = glyphFor(static_cast<std::uint8_t>(prompt[x / 8]));
      const bool set = (glyph[y - 128] >> (7 - x % 8)) & 1;
      ASSERT_EQ(shown, set ? promptColour : 0) << "at (" << x << "," << y << ")";
    }
  }

  // The poll before the hit: still playing, on a black screen with the craft.
  const IndexedImage play = readDump(elsewhere / "play.png");
  EXPECT_NE(play.pixels, over.pixels);
  EXPECT_EQ(play.pixels[0], 0);

  // Moved to another prefix, the install still finds its data set beside the program.
  TempDir moved;
  for (const auto& entry : std::filesystem::directory_iterator(prefix.path())) {
    std::filesystem::rename(entry.path(), moved / entry.path().filename());
  }
  std::filesystem::remove(elsewhere / "over.png");
  installed.argv = {(moved / gameDir / "kestrum").string(),
                    "--headless",
                    "--dump-at",
                    "100:over.png",
                    "--stop-after",
                    "200"};
  installed.environment = {{"XDG_DATA_HOME", (elsewhere / "nothing-here").string()},
                           {"XDG_DATA_DIRS", (elsewhere / "nothing-here").string()}};
  const RunResult movedRun = runProcess(installed);
  ASSERT_FALSE(movedRun.timedOut);
  EXPECT_EQ(movedRun.exitCode, 0) << movedRun.err;
  EXPECT_EQ(movedRun.err, "");
  EXPECT_EQ(readDump(elsewhere / "over.png").pixels, over.pixels);
}

}  // namespace
}  // namespace kestrum::test_support
