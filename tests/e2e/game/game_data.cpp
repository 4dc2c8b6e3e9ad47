// The game tests' data set, runs and dump comparisons.
#include "e2e/game/game_data.h"

#include <cerrno>
#include <chrono>
#include <sstream>

namespace kestrum::test_support {
namespace {

// Makes the data files that a run reads, starts the real binary on them and collects its dumps.
// The pictures are computed from the coordinates, so a test can name the pixel it expects anywhere
// and a shifted or swapped sprite shows up. A DataSet changes its directory and its map together,
// which lets the model work from the same bytes as the game. The expected prompt and farewell
// screens build on each other, starting from picture 4.
bool inside(const SheetRect& r, int x, int y) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

}  // namespace

PixelMemory sheetPixels() {
  PixelMemory p{};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // The background runs from 1 to 250 and is never 0: (0,0) gives 1, (249,0) gives 250 and
      // (250,0) gives 1 again.
      int v = 1 + (x + 3 * y) % 250;
      if (inside(playerRect, x, y)) {
        const int dx = x - playerRect.left, dy = y - playerRect.top;
        // Indexes 16 to 105. The sprite's corner (0,0) is a 0 pixel and its neighbour (1,0) is 19.
        v = (7 * dx + 3 * dy) % 13 == 0 ? 0 : 16 + (3 * dx + 11 * dy) % 90;
      } else if (inside(missileRect, x, y)) {
        const int dx = x - missileRect.left, dy = y - missileRect.top;
        // Indexes 110 to 179, apart from the player's band, so one sprite cannot pass for the
        // other.
        v = (dx + 2 * dy) % 7 == 3 ? 0 : 110 + (5 * dx + 7 * dy) % 70;
      } else if (inside(missileEndRect, x, y)) {
        const int dx = x - missileEndRect.left, dy = y - missileEndRect.top;
        // Indexes 185 to 244, above both other sprites.
        v = (3 * dx + dy) % 8 == 1 ? 0 : 185 + (2 * dx + 9 * dy) % 60;
      }
      p[y * 320 + x] = static_cast<std::uint8_t>(v);
    }
  }
  return p;
}

PixelMemory picturePixels(int number) {
  PixelMemory p{};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      int v = 0;
      switch (number) {
        case 1:
          v = x + y;
          break;
        case 2:
          v = 2 * x + 3 * y + 50;
          break;
        case 3:
          // Blocks of 8 by 8 pixels share one index.
          v = (x / 8) * 5 + (y / 8) * 11 + 7;
          break;
        default:
          v = 3 * x + y + 99;
          break;
      }
      // The sums pass 255: picture 1 reaches 319 + 199 = 518 in the last corner, which becomes 6.
      p[y * 320 + x] = static_cast<std::uint8_t>(v % 256);
    }
  }
  return p;
}

Bytes paletteBytes(std::size_t size) {
  Bytes bytes;
  for (int e = 0; e < 256; ++e) {
    // Components stay within 0 to 63. Entry 255 gets blue 63, green 16 and red 2.
    bytes.push_back(static_cast<std::uint8_t>(e % 64));             // blue
    bytes.push_back(static_cast<std::uint8_t>((e / 4 + 17) % 64));  // green
    bytes.push_back(static_cast<std::uint8_t>((3 * e + 5) % 64));   // red
  }
  // Bytes past the 256 entries would be no colour at all.
  while (bytes.size() < size) bytes.push_back(0xFF);
  // A size below 768 cuts here, even in the middle of an entry: 767 loses only the last red.
  bytes.resize(size);
  return bytes;
}

DataSet::DataSet()
    : files_(dataSet(
          {picturePixels(1), picturePixels(2), picturePixels(3), picturePixels(4), sheetPixels()},
          paletteBytes())) {
  writeDataFiles(dir_.path(), files_);
}

void DataSet::put(const std::string& name, const Bytes& bytes) {
  writeFile(dir_ / name, bytes);
  files_[name] = bytes;
}

void DataSet::drop(const std::string& name) {
  std::filesystem::remove(dir_ / name);
  files_.erase(name);
}

std::string keyScriptText(const KeyScript& keys) {
  std::string text;
  // One line per key, such as "59 J".
  for (const auto& key : keys) text += std::to_string(key.poll) + " " + key.name + "\n";
  return text;
}

GameRun runGame(const DataSet& data, const KeyScript& keys, const std::set<std::uint64_t>& dumps,
                std::optional<std::uint64_t> stopAfter) {
  TempDir out;
  writeTextFile(out / "keys.txt", keyScriptText(keys));
  std::vector<std::string> args{"--headless",
                                "--data",
                                data.path().string(),
                                "--keys",
                                (out / "keys.txt").string(),
                                "--dump-end",
                                (out / "end.png").string()};
  // The dumps are named from the start directory: a long run's hundreds of full paths would
  // pass the 32767 characters that a command line can hold on Windows.
  for (auto poll : dumps) {
    args.push_back("--dump-at");
    args.push_back(std::to_string(poll) + ":at-" + std::to_string(poll) + ".png");
  }
  // A run that never answers the prompt would poll forever: a broken game must fail, not hang.
  args.push_back("--stop-after");
  args.push_back(std::to_string(stopAfter.value_or(safetyPollLimit)));
  GameRun run;
  // The run starts in the scratch directory, which is why the relative dump names turn up where
  // the loop below looks for them.
  run.result = runKestrum(args, out.path());
  for (auto poll : dumps) {
    const auto file = out / ("at-" + std::to_string(poll) + ".png");
    // A poll without a file was not reached. It stays out of the map, so a test can also check
    // that a poll did not happen.
    if (std::filesystem::exists(file)) run.dumps[poll] = readDump(file);
  }
  if (std::filesystem::exists(out / "end.png")) run.end = readDump(out / "end.png");
  return run;
}

void expectModelScreens(const GameRun& run, const ModelRun& model) {
  for (const auto& [poll, expected] : model.polls) {
    // A failure here leaves only this function; the calling test goes on.
    ASSERT_TRUE(run.dumps.count(poll)) << "no dump at poll " << poll;
    EXPECT_TRUE(sameScreen(run.dumps.at(poll), expected.screen.pixels)) << "poll " << poll;
  }
  // The loop finds polls that the run lacks; the count finds those it has beyond the model's.
  EXPECT_EQ(run.dumps.size(), model.polls.size()) << "the run and the model reached other polls";
}

std::uint8_t pixelAt(const IndexedImage& image, int column, int row) {
  return image.pixels.at(static_cast<std::size_t>(row) * image.width + column);
}

::testing::AssertionResult showsCutout(const IndexedImage& dump, const PixelMemory& source,
                                       const SheetRect& from, int column, int row) {
  for (int dy = 0; dy < from.height(); ++dy) {
    for (int dx = 0; dx < from.width(); ++dx) {
      // The source is always 320 wide, while the dump is read by its own width.
      const int want = source[(from.top + dy) * 320 + from.left + dx];
      const int got = pixelAt(dump, column + dx, row + dy);
      if (got != want) {
        return ::testing::AssertionFailure()
               << "pixel (" << column + dx << "," << row + dy << ") is " << got << ", not " << want;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

PixelMemory promptScreen() {
  PixelMemory pixels = picturePixels(4);
  drawText(pixels, 17, "Will du Play again (J/N)");
  return pixels;
}

PixelMemory farewellScreen() {
  PixelMemory pixels = promptScreen();
  drawText(pixels, 18, "Ok, ByE!");
  return pixels;
}

KeyScript dodgingScript() {
  // A missile hits at offset 0 or 5, so the third one, on row 95, needs two steps up: one would
  // leave the player on 90 at offset 5, two bring him to 85 at offset 10.
  return {{1, "8"}, {140, "2"}, {280, "8"}, {281, "8"}, {410, "2"}};
}

}  // namespace kestrum::test_support
