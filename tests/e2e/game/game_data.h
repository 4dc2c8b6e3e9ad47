// The game tests' data set, runs of the real binary on it, and comparisons of screen dumps.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/game/game_model.h"
#include "support/child_process.h"
#include "support/data_set.h"
#include "support/palette_file.h"
#include "support/program_run.h"
#include "support/screen_dump.h"
#include "support/temp_dir.h"

namespace kestrum::test_support {

// The sprite rectangles on the sheet, both corners included.
struct SheetRect {
  int left, top, right, bottom;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};
inline constexpr SheetRect playerRect{38, 90, 90, 109};
inline constexpr SheetRect missileRect{185, 90, 200, 100};
inline constexpr SheetRect missileEndRect{1, 10, 25, 25};

// The sprite sheet: each sprite a gradient of its own band of indexes with scattered 0 pixels,
// different in every row and column, on a background pattern of yet other indexes.
PixelMemory sheetPixels();
// Pictures 1 to 4: a distinctive pattern each, none like another.
PixelMemory picturePixels(int number);
// The palette file's first `size` bytes: blue, green and red of each entry, all different.
Bytes paletteBytes(std::size_t size = 768);

// The five pictures and the palette in a scratch directory; `files` mirrors what is there.
class DataSet {
 public:
  DataSet();
  void put(const std::string& name, const Bytes& bytes);
  void drop(const std::string& name);
  const std::filesystem::path& path() const { return dir_.path(); }
  std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }
  const DataFiles& files() const { return files_; }

 private:
  TempDir dir_;
  DataFiles files_;
};

struct GameRun {
  RunResult result;
  std::map<std::uint64_t, IndexedImage> dumps;  // only the polls the run reached
  std::optional<IndexedImage> end;
};

// Runs `kestrum --headless` on the data set with the key script, dumping the screen at the
// given polls and at the end. Without `stopAfter` the run is stopped after `safetyPollLimit`
// polls, far more than any test's script needs.
inline constexpr std::uint64_t safetyPollLimit = 10000;
GameRun runGame(const DataSet& data, const KeyScript& keys, const std::set<std::uint64_t>& dumps,
                std::optional<std::uint64_t> stopAfter = std::nullopt);

// The run reached exactly the polls the model kept, and each dump is the model's screen.
void expectModelScreens(const GameRun& run, const ModelRun& model);

// The same key script for the real binary, as a file's text.
std::string keyScriptText(const KeyScript& keys);

// The dump shows the rectangle of `source` at (column, row), pixel for pixel.
::testing::AssertionResult showsCutout(const IndexedImage& dump, const PixelMemory& source,
                                       const SheetRect& from, int column, int row);

std::uint8_t pixelAt(const IndexedImage& image, int column, int row);

// The screen at the replay prompt: the last picture with the question on text row 17.
PixelMemory promptScreen();
// The screen after "n": the prompt screen with the farewell on text row 18.
PixelMemory farewellScreen();

// A first game dodged for four missiles: the player goes up to 90 so that the first missile
// (row 100) passes, then steps away from each new missile, which is launched on the player's
// row: down 5 (offset -5) or up 10 (offset 10). The fifth missile, launched on row 90 in frame
// 536, hits in frame 599. Missiles are spent in frames 131, 266, 401 and 536.
KeyScript dodgingScript();
inline constexpr std::uint64_t dodgingHitFrame = 599;

}  // namespace kestrum::test_support
