// Runs fed through FIFOs, which show what the game opens and when (POSIX only).
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e/game/fifo.h"
#include "e2e/game/game_data.h"

namespace kestrum::testing {
namespace {

constexpr std::uint64_t promptPoll = 59;  // of a first game with no keys

TEST(Replay, NeverReadsTheSpriteSheetAgain) {
  // The sheet comes through a FIFO that is removed before its last byte is written, so the
  // name is gone before start-up can have finished.
  DataSet data;
  DataFiles files = data.files();
  data.drop("da5.dat");
  ASSERT_EQ(::mkfifo((data / "da5.dat").c_str(), 0600), 0);
  const std::uint64_t game2 = promptPoll + 1, prompt2 = game2 + 58;
  const KeyScript keys{{promptPoll, "J"}, {prompt2, "n"}};
  TempDir out;
  writeTextFile(out / "keys.txt", keyScriptText(keys));
  ChildProcess game(kestrumSetup(
      {"--headless", "--data", data.path().string(), "--keys", (out / "keys.txt").string(),
       "--dump-at", std::to_string(game2) + ":" + (out / "game2.png").string(), "--dump-at",
       std::to_string(prompt2 - 1) + ":" + (out / "last.png").string(), "--dump-end",
       (out / "end.png").string(), "--stop-after", "1000"},
      data.path()));
  const int fifo = openFifoForWriting(data / "da5.dat");
  ASSERT_GE(fifo, 0) << "the game never opened da5.dat";
  const Bytes& sheet = files.at("da5.dat");
  EXPECT_TRUE(writeAll(fifo, sheet.data(), sheet.size() - 1));
  ASSERT_EQ(::unlink((data / "da5.dat").c_str()), 0);
  EXPECT_TRUE(writeAll(fifo, &sheet.back(), 1));
  ::close(fifo);
  const RunResult run = game.finish(std::chrono::seconds(60));
  ASSERT_EQ(run.exitCode, 0);

  EXPECT_EQ(run.out, "") << "the run reported an error";
  const ModelRun model = runModel(files, keys, {game2, prompt2 - 1}, std::nullopt);
  EXPECT_TRUE(sameScreen(readDump(out / "game2.png"), model.polls.at(game2).screen.pixels));
  EXPECT_TRUE(sameScreen(readDump(out / "last.png"), model.polls.at(prompt2 - 1).screen.pixels));
  EXPECT_TRUE(sameScreen(readDump(out / "end.png"), farewellScreen()));
}

TEST(GameOverOrder, ThePaletteFileIsClosedBeforeTheLastPictureOpens) {
  DataSet data;
  data.drop("da4.dat");
  ASSERT_EQ(::mkfifo((data / "da4.dat").c_str(), 0600), 0);
  TempDir out;
  writeTextFile(out / "keys.txt", "59 n\n");
  ChildProcess game(kestrumSetup(
      {"--headless", "--data", data.path().string(), "--keys", (out / "keys.txt").string(),
       "--dump-end", (out / "end.png").string(), "--stop-after", "1000"},
      data.path()));
  // The game now waits in its open of "da4.dat" for a writer.
  const int fifo = openFifoForWriting(data / "da4.dat");
  ASSERT_GE(fifo, 0) << "the game never opened da4.dat";
  for (const auto& [descriptor, file] : game.openDescriptors()) {
    EXPECT_NE(std::filesystem::path(file).filename(), "da6.dat") << "da6.dat is still open";
  }
  const Bytes picture = wholeScreenPicture(picturePixels(4));
  EXPECT_TRUE(writeAll(fifo, picture.data(), picture.size()));
  ::close(fifo);
  const RunResult run = game.finish(std::chrono::seconds(60));
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  const IndexedImage end = readDump(out / "end.png");
  EXPECT_TRUE(sameScreen(end, farewellScreen()));
  EXPECT_TRUE(samePalette(end, paletteOfFile(paletteBytes())));
}

}  // namespace
}  // namespace kestrum::testing
