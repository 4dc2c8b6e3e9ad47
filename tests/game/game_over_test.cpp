// The game-over presentation: which picture is up at each pause and palette change, the
// pauses' step counts, the palette loaded while the third picture is shown, the sequencer.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "runtime/run_time_error.h"
#include "runtime/standard_palette.h"
#include "support/palette_file.h"

namespace kestrum::test_support {
namespace {

// What the host saw at one of its calls.
struct Seen {
  std::string event;
  // An empty value equals no picture number, so a check such as picture == 1 fails on it instead
  // of reading a missing value.
  std::optional<int> picture;
  Palette palette;
  // True when the game state has any file open at that call, not this one in particular.
  bool paletteFileOpen;
};

class GameOver : public GameTest {
 protected:
  GameOver() {
    game.startUp();
    // Start-up logs its own events, so they are dropped here and host.events.front() belongs to
    // the game over.
    host.events.clear();
    // Set only after start-up, so seen holds nothing but what the test itself causes. Each entry
    // copies the palette, since the next change would alter the screen's own.
    host.atEvent = [this](const std::string& event, const Screen& screen) {
      seen.push_back({event, pictureShown(screen), screen.palette, game.state().files.anyOpen()});
    };
  }
  // The bare names in call order, so that a test can compare the whole sequence at once before it
  // indexes into seen.
  std::vector<std::string> events() const {
    std::vector<std::string> names;
    names.reserve(seen.size());
    for (const Seen& s : seen) names.push_back(s.event);
    return names;
  }
  std::vector<Seen> seen;
};

TEST_F(GameOver, ThreePicturesThePaletteWhileTheThirdIsUpThenTheFourth) {
  game.showGameOver();

  // This makes 259 entries: the first two pauses at 0 and 1, the palette changes at 2 to 257 and
  // the last pause at 258. The checks below rely on these places, hence the ASSERT.
  std::vector<std::string> expected{"pause", "pause"};
  expected.insert(expected.end(), 256, "palette");
  expected.push_back("pause");
  ASSERT_EQ(events(), expected);
  // The host logs this event without calling atEvent, which is why it is in host.events but not in
  // seen.
  EXPECT_EQ(host.events.front(), "before clear");
  EXPECT_EQ(host.pauseSteps, (std::vector<std::uint32_t>{16666, 16666, 66666}));

  EXPECT_EQ(seen[0].picture, 1);
  EXPECT_EQ(seen[1].picture, 2);
  // The palette file is read only after the second pause, so both of these pictures still show in
  // the colours of start-up.
  EXPECT_EQ(seen[0].palette, standardPalette());
  EXPECT_EQ(seen[1].palette, standardPalette());
  // Entry k is set as the (k + 1)-th change, from entry 0 up, while the file is open.
  const Palette loaded = paletteOfFile(patternPaletteFile());
  for (int change = 0; change < 256; ++change) {
    // The two pauses come first, so change 0 is seen[2] and change 255 is seen[257].
    const Seen& s = seen[2 + change];
    ASSERT_EQ(s.picture, 3) << "change " << change;
    ASSERT_TRUE(s.paletteFileOpen) << "change " << change;
    for (int e = 0; e < 256; ++e) {
      // At change 10, for example, entries 0 to 10 have the file's colours and 11 to 255 still the
      // standard ones. An entry set too early or out of order fails here.
      ASSERT_EQ(s.palette[e], e <= change ? loaded[e] : standardPalette()[e])
          << "entry " << e << " at change " << change;
    }
  }
  // The long pause of 66666 steps, reached with the fourth picture up, all 256 entries loaded and
  // the file closed.
  const Seen& last = seen.back();
  EXPECT_EQ(last.picture, 4);
  EXPECT_EQ(last.palette, loaded);
  EXPECT_FALSE(last.paletteFileOpen);
}

TEST_F(GameOver, LeavesTheDefaultSegmentAndTheSequencerAsTheModeHasIt) {
  // A copy, because the reference taken after the call shows the same screen once it has changed.
  const Screen before = runtime.screen();
  game.showGameOver();
  const Screen& after = runtime.screen();
  EXPECT_EQ(after.memorySegment, programDataSegment);
  // Register 1 written 1 and register 2 written 15: what the 320x200 mode holds already.
  EXPECT_EQ(after.sequencer.index, 2);
  EXPECT_EQ(after.sequencer.registers, before.sequencer.registers);
  EXPECT_EQ(after.mode, DisplayMode::graphics);
  EXPECT_EQ(after.cursor, before.cursor);
}

TEST_F(GameOver, KeysTypedMeanwhileNeitherShortenItNorAreRead) {
  host.typedDuringPause = {key('J'), key(' ')};
  game.showGameOver();
  EXPECT_EQ(host.pauseSteps, (std::vector<std::uint32_t>{16666, 16666, 66666}));
  EXPECT_TRUE(host.taken.empty()) << "no poll";
  // Two keys are typed in each of the three pauses, which makes six in the buffer.
  EXPECT_EQ(runtime.keyboard().size(), 6u) << "they wait for the replay prompt";
}

TEST_F(GameOver, TheSecondShowsItsFirstPicturesInThePaletteOfTheFirst) {
  game.showGameOver();
  // Drops the first run's entries but not its palette, which stays in force on the screen.
  seen.clear();
  game.showGameOver();
  const Palette loaded = paletteOfFile(patternPaletteFile());
  ASSERT_EQ(seen.size(), 259u);
  EXPECT_EQ(seen[0].picture, 1);
  EXPECT_EQ(seen[0].palette, loaded);
  EXPECT_EQ(seen[1].palette, loaded);
  // The second load sets each entry to the value it already has, so the palette is the same at all
  // 259 calls, even halfway through the changes.
  for (const Seen& s : seen) EXPECT_EQ(s.palette, loaded) << s.event;
}

struct MissingPictureCase {
  std::string file;
  std::size_t pauses;  // those that passed before the failure
  std::size_t paletteChanges;
};
void PrintTo(const MissingPictureCase& c, std::ostream* out) {
  *out << c.file;
}

// Built on GameOver, so start-up is over before a test removes a picture, and only the game over
// can miss it.
class MissingPicture : public GameOver, public ::testing::WithParamInterface<MissingPictureCase> {};

TEST_P(MissingPicture, EndsWithFileNotFoundWhereItsLoadComes) {
  const MissingPictureCase& c = GetParam();
  std::filesystem::remove(dir() / c.file);
  try {
    game.showGameOver();
    FAIL() << "no error for a missing " << c.file;
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.code(), ErrorCode::fileNotFound);
  }
  // Without da3.dat both short pauses have passed and no colour has changed. Without da4.dat there
  // are still two pauses, as the third follows that picture's load, but all 256 changes are done.
  EXPECT_EQ(host.pauseSteps.size(), c.pauses);
  EXPECT_EQ(static_cast<std::size_t>(std::count(host.events.begin(), host.events.end(), "palette")),
            c.paletteChanges);
  // The closing picture is loaded only once the palette file is closed again.
  EXPECT_FALSE(game.state().files.anyOpen());
}

INSTANTIATE_TEST_SUITE_P(Pictures, MissingPicture,
                         ::testing::Values(MissingPictureCase{"da1.dat", 0, 0},
                                           MissingPictureCase{"da2.dat", 1, 0},
                                           MissingPictureCase{"da3.dat", 2, 0},
                                           MissingPictureCase{"da4.dat", 2, 256}),
                         [](const ::testing::TestParamInfo<MissingPictureCase>& info) {
                           // GoogleTest allows no dot in a test name, so "da1.dat" becomes "da1".
                           return info.param.file.substr(0, 3);
                         });

}  // namespace
}  // namespace kestrum::test_support
