// The palette file read into the palette: three bytes an entry, blue first, a missing file
// created empty, the bytes past a short file's end read as 0, a level above 63 stopping it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include "game_fixture.h"
#include "runtime/run_time_error.h"
#include "runtime/standard_palette.h"
#include "support/file_bytes.h"
#include "support/palette_file.h"

namespace kestrum::test_support {
namespace {

struct PaletteCase {
  std::string name;
  std::optional<Bytes> file;    // none: no da6.dat
  std::optional<int> badEntry;  // the entry with a level above 63, where error 5 stops it
};
void PrintTo(const PaletteCase& c, std::ostream* out) {
  *out << c.name;
}

Bytes withByte(Bytes bytes, std::size_t offset, std::uint8_t value) {
  bytes.at(offset) = value;
  return bytes;
}

Bytes firstBytes(std::size_t count) {
  Bytes bytes = patternPaletteFile();
  bytes.resize(count);
  return bytes;
}

// 1000 bytes, where those past the 768th are levels no entry could take.
Bytes longFile() {
  Bytes bytes = patternPaletteFile();
  bytes.resize(1000, 0xFF);
  return bytes;
}

class PaletteLoad : public GameTest, public ::testing::WithParamInterface<PaletteCase> {
 protected:
  PaletteLoad() {
    game.startUp();  // the standard palette is in force
    std::filesystem::remove(dir() / "da6.dat");
  }
};

TEST_P(PaletteLoad, EntriesTakeTheFilesLevelsInOrder) {
  const PaletteCase& c = GetParam();
  if (c.file) writeFile(dir() / "da6.dat", *c.file);
  std::optional<ErrorCode> failure;
  try {
    game.loadPalette();
  } catch (const RunTimeError& error) {
    failure = error.code();
  }

  if (c.badEntry) {
    EXPECT_EQ(failure, ErrorCode::illegalFunctionCall);
  } else {
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_FALSE(game.state().files.anyOpen());
  }
  // Every entry before the bad one is set from the file, one palette change each; the rest
  // keep their colours. Bytes past the end of the file read as 0.
  const Palette fromFile = paletteOfFile(c.file.value_or(Bytes{}));
  const int set = c.badEntry.value_or(256);
  for (int e = 0; e < 256; ++e) {
    EXPECT_EQ(runtime.screen().palette[e], e < set ? fromFile[e] : standardPalette()[e])
        << "entry " << e;
  }
  EXPECT_EQ(static_cast<int>(std::count(host.events.begin(), host.events.end(), "palette")), set);
  // Read, never written; a missing one is left behind empty.
  EXPECT_EQ(readFile(dir() / "da6.dat"), c.file.value_or(Bytes{}));
}

INSTANTIATE_TEST_SUITE_P(
    Files, PaletteLoad,
    ::testing::Values(PaletteCase{"Whole", patternPaletteFile(), std::nullopt},
                      PaletteCase{"Missing", std::nullopt, std::nullopt},
                      PaletteCase{"Empty", Bytes{}, std::nullopt},
                      PaletteCase{"Short300", firstBytes(300), std::nullopt},
                      PaletteCase{"ShortMidEntry", Bytes{10, 20, 30, 40}, std::nullopt},
                      PaletteCase{"Long1000", longFile(), std::nullopt},
                      PaletteCase{"LevelOf64First", withByte(patternPaletteFile(), 0, 64), 0},
                      PaletteCase{"LevelOf64InEntry10Green",
                                  withByte(patternPaletteFile(), 3 * 10 + 1, 64), 10},
                      PaletteCase{"LevelOf255Last", withByte(patternPaletteFile(), 767, 255), 255}),
    [](const ::testing::TestParamInfo<PaletteCase>& info) { return info.param.name; });

// Blue, green, red in the file; the palette entry's own order is red, green, blue.
TEST_F(GameTest, TheFirstByteIsBlueAndTheThirdRed) {
  game.startUp();
  const std::pair<Bytes, Rgb6> cases[] = {{{0, 0, 63}, {63, 0, 0}},
                                          {{63, 0, 0}, {0, 0, 63}},
                                          {{0, 63, 0}, {0, 63, 0}},
                                          {{1, 2, 3}, {3, 2, 1}}};
  for (const auto& [bytes, colour] : cases) {
    writeFile(dir() / "da6.dat", bytes);
    game.loadPalette();
    EXPECT_EQ(runtime.screen().palette[0], colour) << int{bytes[0]} << " " << int{bytes[1]};
    EXPECT_EQ(runtime.screen().palette[1], (Rgb6{0, 0, 0}));
  }
}

// Each game over reads the file anew from its first byte.
TEST_F(GameTest, ASecondLoadReadsTheFileAgain) {
  game.startUp();
  game.loadPalette();
  EXPECT_EQ(runtime.screen().palette, paletteOfFile(patternPaletteFile()));
  Bytes changed = patternPaletteFile();
  std::reverse(changed.begin(), changed.end());
  writeFile(dir() / "da6.dat", changed);
  game.loadPalette();
  EXPECT_EQ(runtime.screen().palette, paletteOfFile(changed));
}

}  // namespace
}  // namespace kestrum::test_support
