// What the game opens and when, watched on the data directory (Linux only).
#include <gtest/gtest.h>

#include "e2e/game/file_events.h"
#include "e2e/game/game_data.h"
#include "runtime/standard_palette.h"

namespace kestrum::test_support {
namespace {

// Each test runs the game to its end with a watch on the data directory, then judges the order and
// number of the opens. The watch has to exist before the run starts, or the first opens would be
// missed; the events wait in it until take is called. The screen dumps are compared as well, so a
// run that opened the right files but showed the wrong pictures still fails.
constexpr std::uint64_t promptPoll = 59;  // of a first game with no keys

TEST(Replay, NeverReadsTheSpriteSheetAgain) {
  DataSet data;
  DataFiles files = data.files();
  // The second game has no keys either, so it also takes 58 polls, 60 to 117, and its prompt first
  // polls at 118.
  const std::uint64_t game2 = promptPoll + 1, prompt2 = game2 + 58;
  const KeyScript keys{{promptPoll, "J"}, {prompt2, "n"}};
  TempDir out;
  writeTextFile(out / "keys.txt", keyScriptText(keys));
  FileEvents events(data.path());
  const RunResult run = runKestrum(
      {"--headless", "--data", data.path().string(), "--keys", (out / "keys.txt").string(),
       "--dump-at", std::to_string(game2) + ":" + (out / "game2.png").string(), "--dump-at",
       std::to_string(prompt2 - 1) + ":" + (out / "last.png").string(), "--dump-end",
       (out / "end.png").string(), "--stop-after", "1000"},
      data.path());
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "") << "the run reported an error";
  int sheetOpens = 0, pictureOpens = 0;
  for (const auto& event : events.take()) {
    sheetOpens += event.opened && event.name == "da5.dat";
    pictureOpens += event.opened && event.name == "da1.dat";
  }
  EXPECT_EQ(sheetOpens, 1);
  EXPECT_EQ(pictureOpens, 2);  // both game overs were shown

  const ModelRun model = runModel(files, keys, {game2, prompt2 - 1}, std::nullopt);
  EXPECT_TRUE(sameScreen(readDump(out / "game2.png"), model.polls.at(game2).screen.pixels));
  EXPECT_TRUE(sameScreen(readDump(out / "last.png"), model.polls.at(prompt2 - 1).screen.pixels));
  EXPECT_TRUE(sameScreen(readDump(out / "end.png"), farewellScreen()));
}

TEST(GameOverOrder, ThePaletteFileIsClosedBeforeTheLastPictureOpens) {
  DataSet data;
  TempDir out;
  // The answer comes at the first prompt, so the run has a single game over.
  writeTextFile(out / "keys.txt", "59 n\n");
  FileEvents events(data.path());
  const RunResult run = runKestrum(
      {"--headless", "--data", data.path().string(), "--keys", (out / "keys.txt").string(),
       "--dump-end", (out / "end.png").string(), "--stop-after", "1000"},
      data.path());
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  // paletteOpen is opens minus closes, so one open and one close give 0. paletteOpens never goes
  // down and shows that the 0 does not come from a file that was never opened.
  int paletteOpen = 0, paletteOpens = 0;
  bool lastPictureOpened = false;
  for (const auto& event : events.take()) {
    if (event.name == "da6.dat") {
      paletteOpen += event.opened ? 1 : -1;
      paletteOpens += event.opened;
    }
    if (event.name == "da4.dat" && event.opened) {
      EXPECT_EQ(paletteOpen, 0) << "da6.dat is still open";
      lastPictureOpened = true;
      // What happens to the palette file after this open is of no interest.
      break;
    }
  }
  EXPECT_GT(paletteOpens, 0);
  EXPECT_TRUE(lastPictureOpened);
  const IndexedImage end = readDump(out / "end.png");
  EXPECT_TRUE(sameScreen(end, farewellScreen()));
  EXPECT_TRUE(samePalette(end, paletteOfFile(paletteBytes())));
}

}  // namespace
}  // namespace kestrum::test_support
