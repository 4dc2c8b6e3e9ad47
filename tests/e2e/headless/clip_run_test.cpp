// Clips of real headless runs, decoded and compared with the run's own dumps at the same polls:
// a game with its palette load, a game that ends in a run-time error, the last game alone, and
// the clip as an output (a signal, a protected file, an input).
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "support/child_process.h"
#include "support/clip_reader.h"
#include "support/data_set.h"
#include "support/file_bytes.h"
#include "support/program_run.h"
#include "support/screen_dump.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using test_support::Clip;
using test_support::ClipFrame;
using test_support::readClip;
using test_support::readDump;
using test_support::RunResult;
using test_support::TempDir;

constexpr std::uint64_t promptPoll = 59;  // of a first game with no keys

// Where `polls` polls after the first frame begin, in hundredths of a second.
int hundredthsAfter(std::uint64_t polls) {
  return static_cast<int>((polls * 100 + 35) / 70);
}

std::uint32_t rgb(const Rgb8& colour) {
  return std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 | colour.blue;
}

std::vector<std::uint32_t> looks(const IndexedImage& dump) {
  std::vector<std::uint32_t> picture;
  picture.reserve(dump.pixels.size());
  for (const std::uint8_t pixel : dump.pixels) picture.push_back(rgb(dump.palette.at(pixel)));
  return picture;
}

class ClipRun : public ::testing::Test {
 protected:
  ClipRun() { test_support::writeDataFiles(dir / "data", test_support::patternDataSet()); }

  // A run with a dump at every poll up to `lastDump` and at the end.
  RunResult run(std::vector<std::string> arguments, std::uint64_t lastDump) {
    arguments.insert(arguments.begin(), {"--headless", "--data", "data", "--dump-end", "end.png"});
    for (std::uint64_t poll = 1; poll <= lastDump; ++poll) {
      arguments.push_back("--dump-at");
      arguments.push_back(std::to_string(poll) + ":" + dumpName(poll));
    }
    return test_support::runKestrum(arguments, dir.path());
  }
  static std::string dumpName(std::uint64_t poll) { return "poll" + std::to_string(poll) + ".png"; }
  bool dumped(std::uint64_t poll) const { return fs::exists(dir / dumpName(poll)); }
  IndexedImage dump(std::uint64_t poll) const { return readDump(dir / dumpName(poll)); }

  // Each frame is the screen of the poll its start time falls on, `firstPoll` at the start,
  // at the rate's steps; only the last may be the screen the run ended with, after its last
  // poll. Returns the polls of the frames.
  std::vector<std::uint64_t> expectFramesAreTheDumps(const Clip& clip, std::uint64_t firstPoll,
                                                     std::uint64_t step) const {
    std::vector<std::uint64_t> polls;
    int start = 0;
    std::uint64_t offset = 0;
    for (std::size_t index = 0; index < clip.frames.size(); ++index) {
      const ClipFrame& frame = clip.frames[index];
      const bool last = index + 1 == clip.frames.size();
      while (hundredthsAfter(offset) < start) ++offset;
      EXPECT_EQ(hundredthsAfter(offset), start) << "frame " << index << " starts off a poll";
      if (!last) {
        EXPECT_EQ(offset % step, 0u) << "frame " << index << " is off the rate";
      }
      const std::uint64_t poll = firstPoll + offset;
      polls.push_back(poll);
      if (dumped(poll)) {
        EXPECT_EQ(frame.picture, looks(dump(poll))) << "frame " << index << " at poll " << poll;
      } else {
        EXPECT_TRUE(last) << "frame " << index << " at poll " << poll << ", past the run";
      }
      start += frame.delay;
    }
    EXPECT_EQ(clip.frames.back().picture, looks(readDump(dir / "end.png")));
    return polls;
  }

  TempDir dir;
};

struct Rate {
  const char* name;
  std::vector<std::string> options;
  std::uint64_t step;
};

void PrintTo(const Rate& rate, std::ostream* out) {
  *out << rate.name;
}

class ClipRate : public ClipRun, public ::testing::WithParamInterface<Rate> {};

TEST_P(ClipRate, AGameAndItsPaletteLoadAreTheRunsScreensAtTheirPolls) {
  const Rate& rate = GetParam();
  test_support::writeTextFile(dir / "keys.txt", "6 8\n7 8\n20 2\n");
  std::vector<std::string> arguments{"--keys", "keys.txt", "--stop-after",
                                     "260",    "--clip",   "run.gif"};
  arguments.insert(arguments.end(), rate.options.begin(), rate.options.end());
  const RunResult result = run(arguments, 260);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "");

  const Clip clip = readClip(dir / "run.gif");
  EXPECT_EQ(clip.width, 320);
  EXPECT_EQ(clip.height, 200);
  EXPECT_TRUE(clip.loops);
  const auto polls = expectFramesAreTheDumps(clip, 1, rate.step);

  // Every poll whose screen differs from the poll before it starts a frame of its own, at the
  // rate's steps; the others are folded into the frame before.
  for (std::uint64_t poll = 1 + rate.step; poll + rate.step <= 260; poll += rate.step) {
    const bool changed = looks(dump(poll)) != looks(dump(poll - rate.step));
    const bool framed = std::find(polls.begin(), polls.end(), poll) != polls.end();
    EXPECT_EQ(changed, framed) << "poll " << poll;
  }

  // The game over loaded the palette file: the question's frame shows it, with a table of its
  // own of the colours it draws; every frame's table is the smallest that draws it.
  std::uint64_t question = 1;
  while (question <= 260 && dump(question).palette == dump(1).palette) question += rate.step;
  ASSERT_LE(question, 260u) << "the run never reached the question";
  const auto framed = std::find(polls.begin(), polls.end(), question);
  ASSERT_NE(framed, polls.end());
  const ClipFrame& loaded = clip.frames[framed - polls.begin()];
  EXPECT_TRUE(loaded.localColours);
  EXPECT_EQ(loaded.picture, looks(dump(question)));
  EXPECT_FALSE(clip.frames.front().localColours);
  for (const ClipFrame& frame : clip.frames) EXPECT_EQ(test_support::colourTableFault(frame), "");

  // 260 polls and the end's screen for one more: the run's time, within a hundredth a second.
  EXPECT_NEAR(clip.totalDelay(), hundredthsAfter(261), 3);
  for (const ClipFrame& frame : clip.frames) {
    EXPECT_GE(frame.delay, rate.step == 2 ? 2 : 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, ClipRate,
                         ::testing::Values(Rate{"ThirtyFiveASecond", {}, 2},
                                           Rate{"SeventyASecond", {"--clip-every-frame"}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ClipRun, ARunTimeErrorEndsTheClipWithTheScreenItLeft) {
  // A level above 63 halfway through the palette file stops the run at that entry.
  test_support::Bytes palette = test_support::patternPaletteFile();
  palette[400] = 64;
  test_support::writeFile(dir / "data" / "da6.dat", palette);
  const RunResult result = run({"--clip", "error.gif", "--clip-every-frame"}, promptPoll + 5);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("Illegal function call"), std::string::npos) << result.out;
  EXPECT_FALSE(dumped(promptPoll));  // the question is never reached

  const Clip clip = readClip(dir / "error.gif");
  const auto polls = expectFramesAreTheDumps(clip, 1, 1);
  ASSERT_FALSE(polls.empty());
  // The end: the last picture with the palette loaded as far as the bad entry.
  const IndexedImage end = readDump(dir / "end.png");
  ASSERT_GE(polls.size(), 2u);
  EXPECT_NE(looks(end), looks(dump(polls[polls.size() - 2])));
  EXPECT_TRUE(clip.frames.back().localColours);
  EXPECT_EQ(clip.frames.back().picture, looks(end));
}

TEST_F(ClipRun, TheLastGameAloneBeginsAtItsFirstFrame) {
  test_support::writeTextFile(dir / "keys.txt", "70 j\n");
  const std::uint64_t stop = 70 + promptPoll + 10;
  const RunResult result =
      run({"--keys", "keys.txt", "--stop-after", std::to_string(stop), "--clip", "last.gif",
           "--clip-last-game", "--clip-once", "--clip-every-frame", "--clip-scale", "2"},
          stop);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const Clip clip = readClip(dir / "last.gif");
  EXPECT_FALSE(clip.loops);
  ASSERT_EQ(clip.width, 640);
  ASSERT_EQ(clip.height, 400);
  // The second game's first frame, at scale 2, is the first of the clip.
  const IndexedImage first = dump(71);
  const auto small = looks(first);
  for (int row = 0; row < 400; ++row) {
    for (int column = 0; column < 640; ++column) {
      ASSERT_EQ(clip.frames.front().picture[row * 640 + column],
                small[(row / 2) * 320 + column / 2])
          << column << "," << row;
    }
  }
  EXPECT_NEAR(clip.totalDelay(), hundredthsAfter(stop + 1 - 71), 2);
}

TEST_F(ClipRun, ARunThatEndsForWantOfKeysHoldsItsLastScreenTwoSeconds) {
  const RunResult result = run({"--clip", "idle.gif"}, 0);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("waited 100000 polls"), std::string::npos) << result.err;
  const Clip clip = readClip(dir / "idle.gif");
  ASSERT_GE(clip.frames.size(), 2u);
  EXPECT_EQ(clip.frames.back().delay, 200);  // not the 100000 polls of the wait
  EXPECT_EQ(clip.frames.back().picture, looks(readDump(dir / "end.png")));
  EXPECT_LT(clip.totalDelay(), 200 + hundredthsAfter(promptPoll));
}

TEST_F(ClipRun, TheFourByThreeShapeIs320By240AStep) {
  const RunResult result =
      run({"--stop-after", "10", "--clip", "tall.gif", "--clip-aspect", "--clip-scale", "3"}, 0);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const Clip clip = readClip(dir / "tall.gif");
  EXPECT_EQ(clip.width, 960);
  EXPECT_EQ(clip.height, 720);
}

// A clip that a stop signal cuts short is kept as far as it went, and named; SIGHUP stops the
// run as SIGTERM does, with the end dump written.
TEST_F(ClipRun, AStopSignalKeepsTheClipAndNamesIt) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    fs::remove(dir / "run.gif");
    fs::remove(dir / "end.png");
    // No end but the signal: the game waits at the question for ever.
    test_support::ProcessSetup setup =
        test_support::kestrumSetup({"--headless", "--data", "data", "--stop-after", "100000000",
                                    "--clip", "run.gif", "--dump-end", "end.png"},
                                   dir.path());
    test_support::ChildProcess child(setup);
    // Long enough for the clip to have written a part of itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    child.signal(signal);
    const RunResult result = child.finish(std::chrono::seconds(20));
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 128 + signal);
    EXPECT_NE(result.err.find("stopped by a signal; the clip is saved to '" +
                              (dir / "run.gif").string() + "'"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(readClip(dir / "run.gif").frames.empty());
    EXPECT_TRUE(fs::exists(dir / "end.png"));
  }
}

TEST_F(ClipRun, AProtectedFileIsReplacedOnlyWithForceAndAnInputNever) {
  test_support::writeTextFile(dir / "old.gif", "old");
  fs::permissions(dir / "old.gif", fs::perms::owner_read);
  const RunResult refused = run({"--stop-after", "5", "--clip", "old.gif"}, 0);
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
  EXPECT_EQ(test_support::readTextFile(dir / "old.gif"), "old");
  const RunResult forced = run({"--stop-after", "5", "--clip", "old.gif", "--force"}, 0);
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
  EXPECT_FALSE(readClip(dir / "old.gif").frames.empty());

  test_support::writeTextFile(dir / "keys.txt", "3 8\n");
  const RunResult input = run({"--keys", "keys.txt", "--clip", "keys.txt", "--force"}, 0);
  EXPECT_NE(input.exitCode, 0);
  EXPECT_EQ(test_support::readTextFile(dir / "keys.txt"), "3 8\n");
  const RunResult data = run({"--stop-after", "5", "--clip", "data/da1.dat", "--force"}, 0);
  EXPECT_NE(data.exitCode, 0);
  EXPECT_EQ(test_support::entriesIn(dir / "data"), 6u);
}

TEST_F(ClipRun, BadClipOptionsAreRefusedBeforeTheRun) {
  for (const auto& arguments : std::vector<std::vector<std::string>>{
           {"--clip-scale", "0"}, {"--clip-scale", "11"}, {"--clip-scale", "x"}, {"--clip"}}) {
    const RunResult result = run(arguments, 0);
    EXPECT_EQ(result.exitCode, 2) << arguments.front();
    EXPECT_NE(result.err.find("--clip"), std::string::npos) << result.err;
  }
  const RunResult missing = run({"--stop-after", "5", "--clip", "no/such/dir/run.gif"}, 0);
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("there is no directory"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace kestrum
