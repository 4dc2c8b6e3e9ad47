// Installing into a temporary prefix, then playing one game with the installed program on the
// installed data set, found through the data directories of the desktop.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/font.h"
#include "support/file_bytes.h"
#include "support/palette_file.h"
#include "support/program_run.h"
#include "support/screen_dump.h"
#include "support/temp_dir.h"

namespace kestrum::testing {
namespace {

constexpr std::uint8_t promptColour = 15;

TEST(Install, PutsTheGameItsToolDataSetAndDesktopFilesUnderThePrefix) {
  TempDir prefix;
  const RunResult install = runProgram(
      KESTRUM_CMAKE, {"--install", KESTRUM_BUILD_DIR, "--prefix", prefix.path().string()},
      prefix.path(), 120);
  ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
  for (const char* file :
       {"bin/kestrum", "bin/kestrum-pic", "share/kestrum/da1.dat", "share/kestrum/da2.dat",
        "share/kestrum/da3.dat", "share/kestrum/da4.dat", "share/kestrum/da5.dat",
        "share/kestrum/da6.dat", "share/applications/kestrum.desktop",
        "share/metainfo/org.kestrum.Kestrum.metainfo.xml",
        "share/icons/hicolor/64x64/apps/kestrum.png",
        "share/icons/hicolor/128x128/apps/kestrum.png", "share/man/man6/kestrum.6.gz"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(prefix / file)) << file;
  }
  for (const char* name : {"da1.dat", "da4.dat", "da6.dat"}) {
    EXPECT_EQ(readFile(prefix / "share/kestrum" / name),
              readFile(std::filesystem::path(KESTRUM_BUILT_DATA) / name));
  }

  // One game with no keys: the missile hits at poll 59, the pictures play, and from then on
  // the prompt polls over the closing picture.
  TempDir elsewhere;
  ProcessSetup installed;
  installed.argv = {(prefix / "bin/kestrum").string(),
                    "--headless",
                    "--dump-at",
                    "58:play.png",
                    "--dump-at",
                    "100:over.png",
                    "--stop-after",
                    "200"};
  installed.directory = elsewhere.path();
  installed.environment = {{"XDG_DATA_HOME", (elsewhere / "nothing-here").string()},
                           {"XDG_DATA_DIRS", (prefix / "share").string()}};
  const RunResult run = runProcess(installed);
  ASSERT_FALSE(run.timedOut);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");

  const IndexedImage over = readDump(elsewhere / "over.png");
  const Bytes closing = readFile(prefix / "share/kestrum/da4.dat");
  EXPECT_TRUE(samePalette(over, paletteOfFile(readFile(prefix / "share/kestrum/da6.dat"))));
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
}

}  // namespace
}  // namespace kestrum::testing
