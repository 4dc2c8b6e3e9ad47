// Clips decoded with giflib: each frame shows the screen of its time in its palette, in the
// rectangle that changed, with delays that keep the run's time.
#include "clip/clip_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "clip/clip_timing.h"
#include "runtime/colour.h"
#include "runtime/standard_palette.h"
#include "support/clip_reader.h"
#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace kestrum {
namespace {

using test_support::Clip;
using test_support::ClipFrame;
using test_support::colourTableFault;
using test_support::readClip;
using test_support::TempDir;

struct Shown {
  PixelMemory pixels{};
  Palette palette = standardPalette();
};

std::uint32_t rgb(const Rgb6& level) {
  return std::uint32_t{widenLevel(level.red)} << 16 | std::uint32_t{widenLevel(level.green)} << 8 |
         widenLevel(level.blue);
}

// The screen as the picture must show it: square pixels at `scale`.
std::vector<std::uint32_t> looks(const Shown& screen, int scale = 1) {
  std::vector<std::uint32_t> picture;
  for (int row = 0; row < screenHeight * scale; ++row) {
    for (int column = 0; column < screenWidth * scale; ++column) {
      const auto pixel = screen.pixels[(row / scale) * screenWidth + column / scale];
      picture.push_back(rgb(screen.palette[pixel]));
    }
  }
  return picture;
}

void fill(Shown& screen, int left, int top, int width, int height, std::uint8_t colour) {
  for (int row = top; row < top + height; ++row) {
    for (int column = left; column < left + width; ++column) {
      screen.pixels[row * screenWidth + column] = colour;
    }
  }
}

// A screen of stripes of every colour, so that a palette change shows everywhere.
Shown stripes() {
  Shown screen;
  for (int i = 0; i < pixelCount; ++i) screen.pixels[i] = static_cast<std::uint8_t>(i % 251);
  return screen;
}

std::filesystem::path writeClip(const std::filesystem::path& path,
                                const std::vector<std::pair<std::uint64_t, Shown>>& screens,
                                std::uint64_t end, const ClipOptions& options = {}) {
  ClipWriter writer(path.string(), options, {});
  for (const auto& [poll, screen] : screens) writer.show(poll, screen.pixels, screen.palette);
  writer.finish(end);
  return path;
}

std::array<int, 4> rectOf(const ClipFrame& frame) {
  return {frame.left, frame.top, frame.width, frame.height};
}

TEST(ClipFrames, EachFrameShowsItsScreenInItsPaletteAndOnlyWhatChanged) {
  TempDir dir;
  Shown first;
  fill(first, 0, 0, screenWidth, screenHeight, 1);
  fill(first, 100, 100, 10, 10, 3);
  Shown moved = first;
  fill(moved, 5, 7, 16, 24, 9);
  Shown loaded = moved;  // the palette load: colour 3 changes, and only its pixels look new
  loaded.palette[3] = {63, 0, 0};
  loaded.palette[200] = {1, 2, 3};  // no pixel shows 200: this alone changes nothing
  Shown unusedOnly = loaded;
  unusedOnly.palette[201] = {4, 5, 6};

  ClipOptions everyPoll;
  everyPoll.everyFrame = true;
  const Clip clip = readClip(writeClip(
      dir / "run.gif", {{10, first}, {11, moved}, {12, moved}, {14, loaded}, {16, unusedOnly}}, 20,
      everyPoll));
  ASSERT_EQ(clip.frames.size(), 3u);
  EXPECT_EQ(clip.width, 320);
  EXPECT_EQ(clip.height, 200);

  EXPECT_EQ(rectOf(clip.frames[0]), (std::array{0, 0, 320, 200}));
  EXPECT_EQ(rectOf(clip.frames[1]), (std::array{5, 7, 16, 24}));
  EXPECT_EQ(rectOf(clip.frames[2]), (std::array{100, 100, 10, 10}));
  EXPECT_EQ(clip.frames[0].picture, looks(first));
  EXPECT_EQ(clip.frames[1].picture, looks(moved));
  EXPECT_EQ(clip.frames[2].picture, looks(loaded));

  // The first frame's colours are the file's table, the others' their own: only the colours
  // each frame draws, whichever palette they came from.
  EXPECT_FALSE(clip.frames[0].localColours);
  EXPECT_TRUE(clip.frames[1].localColours);
  EXPECT_TRUE(clip.frames[2].localColours);
  const std::vector<std::uint32_t> firstColours{rgb(first.palette[1]), rgb(first.palette[3])};
  EXPECT_EQ(clip.frames[0].colours, firstColours);
  EXPECT_EQ(clip.frames[2].colours, (std::vector<std::uint32_t>{rgb(loaded.palette[3]), 0}));
  for (const ClipFrame& frame : clip.frames) EXPECT_EQ(colourTableFault(frame), "");

  // Polls 10, 11 and 14 to 20: the second screen holds over the poll that repeated it.
  EXPECT_EQ(clip.frames[0].delay, 1);
  EXPECT_EQ(clip.frames[1].delay, 5);
  EXPECT_EQ(clip.frames[2].delay, 8);
}

// Play as a clip takes it: the screen dark before the palette load, then a picture of eight
// colours under a craft of two that moves two pixels a frame. Each frame's rectangle is the
// craft's, and in it only the columns at its two ends look new: the rest is the transparent
// colour, in a table of the colours drawn and that one, where the full palette alone took
// 768 bytes a frame.
TEST(ClipFrames, ACraftMovingOverAPictureTakesAFewDozenBytesAFrame) {
  TempDir dir;
  std::mt19937 random(37);
  Shown dark;
  for (Rgb6& entry : dark.palette) entry = {0, 0, 0};
  Shown picture;
  for (auto& pixel : picture.pixels) pixel = static_cast<std::uint8_t>(16 + random() % 8);
  std::vector<std::pair<std::uint64_t, Shown>> screens{{0, dark}, {2, picture}};
  constexpr int moves = 100;
  for (int move = 0; move < moves; ++move) {
    Shown screen = picture;
    fill(screen, 10 + 2 * move, 90, 16, 8, 4);
    fill(screen, 14 + 2 * move, 92, 8, 4, 14);
    screens.emplace_back(4 + 2 * move, screen);
  }
  const auto path = writeClip(dir / "craft.gif", screens, 4 + 2 * moves);
  const Clip clip = readClip(path);
  ASSERT_EQ(clip.frames.size(), screens.size());
  for (std::size_t frame = 0; frame < screens.size(); ++frame) {
    ASSERT_EQ(clip.frames[frame].picture, looks(screens[frame].second)) << "frame " << frame;
    EXPECT_EQ(colourTableFault(clip.frames[frame]), "") << "frame " << frame;
  }
  EXPECT_EQ(clip.frames[5].colours.size(), 16u);
  EXPECT_GE(clip.frames[5].transparent, 0);
  // The picture alone is some 30 kB; each move then takes about a hundred bytes (with the whole
  // palette and no transparent colour, 840).
  const auto still = writeClip(dir / "still.gif", {screens[0], screens[1]}, 4 + 2 * moves);
  EXPECT_LT(std::filesystem::file_size(path),
            std::filesystem::file_size(still) + static_cast<std::uintmax_t>(moves) * 150);
}

TEST(ClipFrames, APaletteChangeOverTheWholeScreenStoresItWhole) {
  TempDir dir;
  const Shown before = stripes();
  Shown after = before;
  for (auto& entry : after.palette) entry = {static_cast<std::uint8_t>(63 - entry.red), 0, 0};
  const Clip clip = readClip(writeClip(dir / "load.gif", {{0, before}, {4, after}}, 10));
  ASSERT_EQ(clip.frames.size(), 2u);
  EXPECT_EQ(rectOf(clip.frames[1]), (std::array{0, 0, 320, 200}));
  EXPECT_TRUE(clip.frames[1].localColours);
  EXPECT_EQ(clip.frames[1].picture, looks(after));
  const Clip back =
      readClip(writeClip(dir / "back.gif", {{0, before}, {4, after}, {8, before}}, 12));
  ASSERT_EQ(back.frames.size(), 3u);
  EXPECT_EQ(back.frames[2].picture, looks(before));
  for (const ClipFrame& frame : back.frames) EXPECT_EQ(colourTableFault(frame), "");
}

// A pixel that shows what the frame before showed is left to that frame, whichever palette
// entry it now comes from: the frame's rectangle holds the transparent colour but for the
// pixels that changed, which LZW packs into a few codes.
TEST(ClipFrames, PixelsThatLookAsBeforeAreLeftToTheFrameBelow) {
  TempDir dir;
  Shown first;
  fill(first, 0, 0, screenWidth, screenHeight, 1);
  Shown moved = first;
  moved.pixels[10 * screenWidth + 10] = 5;
  moved.pixels[20 * screenWidth + 30] = 6;
  moved.pixels[15 * screenWidth + 20] = 2;  // a new entry, but the colour it had
  moved.palette[2] = moved.palette[1];
  const Clip clip = readClip(writeClip(dir / "stars.gif", {{0, first}, {2, moved}}, 6));
  ASSERT_EQ(clip.frames.size(), 2u);
  const ClipFrame& stars = clip.frames[1];
  EXPECT_EQ(rectOf(stars), (std::array{10, 10, 21, 11}));
  EXPECT_EQ(stars.picture, looks(moved));
  EXPECT_EQ(stars.colours.size(), 4u);  // two colours and the transparent one
  ASSERT_EQ(stars.transparent, 2);
  EXPECT_EQ(std::count(stars.indices.begin(), stars.indices.end(), 2), 21 * 11 - 2);
  EXPECT_EQ(colourTableFault(stars), "");
}

TEST(ClipFrames, TheLastScreenIsKeptEvenOffTheFrameRate) {
  TempDir dir;
  Shown first;
  Shown report = first;  // what the run ended with, shown one poll before its end
  fill(report, 0, 192, 320, 8, 15);
  const Clip clip = readClip(writeClip(dir / "end.gif", {{0, first}, {3, report}}, 4));
  ASSERT_EQ(clip.frames.size(), 2u);
  EXPECT_EQ(clip.frames.back().picture, looks(report));
  EXPECT_GE(clip.frames.back().delay, 2);
}

TEST(ClipFrames, EveryOtherPollByDefaultAndEveryPollOnRequest) {
  TempDir dir;
  // A pixel that changes at every poll: at 35 a second, the odd polls' screens are not shown.
  std::vector<std::pair<std::uint64_t, Shown>> screens;
  for (std::uint64_t poll = 0; poll < 20; ++poll) {
    Shown screen;
    screen.pixels[0] = static_cast<std::uint8_t>(poll + 1);
    screens.emplace_back(poll, screen);
  }
  const Clip halves = readClip(writeClip(dir / "35.gif", screens, 20));
  ASSERT_EQ(halves.frames.size(), 10u);
  for (std::size_t frame = 0; frame + 1 < halves.frames.size(); ++frame) {
    EXPECT_EQ(halves.frames[frame].picture, looks(screens[frame * 2].second)) << frame;
  }
  // The screen the run ended with takes the place of the one a poll before it.
  EXPECT_EQ(halves.frames.back().picture, looks(screens.back().second));
  EXPECT_EQ(halves.totalDelay(), 29);
  ClipOptions everyPoll;
  everyPoll.everyFrame = true;
  const Clip whole = readClip(writeClip(dir / "70.gif", screens, 20, everyPoll));
  ASSERT_EQ(whole.frames.size(), 20u);
  for (std::size_t frame = 0; frame < whole.frames.size(); ++frame) {
    EXPECT_EQ(whole.frames[frame].picture, looks(screens[frame].second)) << frame;
    if (frame > 0) {
      EXPECT_EQ(rectOf(whole.frames[frame]), (std::array{0, 0, 1, 1}));
    }
  }
}

// A run whose screen changes at irregular polls, as a game's does between still stretches.
std::vector<std::pair<std::uint64_t, Shown>> irregularRun(std::uint64_t polls) {
  std::mt19937 random(26);
  std::vector<std::pair<std::uint64_t, Shown>> screens;
  Shown screen;
  for (std::uint64_t poll = 0; poll < polls; ++poll) {
    if (random() % 3 == 0) {
      screen.pixels[random() % pixelCount] = static_cast<std::uint8_t>(random());
    }
    if (random() % 500 == 0) screen.palette[random() % 256].red = random() % 64;
    screens.emplace_back(poll, screen);
  }
  return screens;
}

struct PaceCase {
  const char* name;
  bool everyFrame;
  std::vector<int> firstDelays;  // of a screen that changes at every poll
  int shortest;
  int longest;
};

void PrintTo(const PaceCase& pace, std::ostream* out) {
  *out << pace.name;
}

class ClipPace : public ::testing::TestWithParam<PaceCase> {};

TEST_P(ClipPace, DelaysKeepTheRunsTime) {
  const PaceCase& pace = GetParam();
  TempDir dir;
  ClipOptions options;
  options.everyFrame = pace.everyFrame;

  std::vector<std::pair<std::uint64_t, Shown>> changing;
  for (std::uint64_t poll = 0; poll < 700; ++poll) {
    Shown screen;
    screen.pixels[poll % pixelCount] = 1;
    changing.emplace_back(poll, screen);
  }
  const Clip steady = readClip(writeClip(dir / "steady.gif", changing, 700, options));
  for (std::size_t frame = 0; frame < pace.firstDelays.size(); ++frame) {
    EXPECT_EQ(steady.frames.at(frame).delay, pace.firstDelays[frame]) << "frame " << frame;
  }
  for (const ClipFrame& frame : steady.frames) {
    EXPECT_GE(frame.delay, pace.shortest);
    EXPECT_LE(frame.delay, pace.longest);
  }
  EXPECT_EQ(steady.totalDelay(), 1000);  // 700 polls: 10 seconds

  // Folded frames: a minute with stretches where nothing changes. Within a hundredth a second
  // of the run's time at every frame, and in all.
  const std::uint64_t polls = std::uint64_t{70} * 60;
  const Clip folded = readClip(writeClip(dir / "folded.gif", irregularRun(polls), polls, options));

  const auto run = irregularRun(polls);
  std::size_t changes = 0;
  auto before = looks(run.front().second);
  for (std::size_t poll = 1; poll < run.size(); ++poll) {
    auto now = looks(run[poll].second);
    if (now != before) ++changes;
    before = std::move(now);
  }
  EXPECT_LE(folded.frames.size(), changes + 1);
  EXPECT_NEAR(folded.totalDelay(), 6000, 2);
  for (const ClipFrame& frame : folded.frames) EXPECT_GE(frame.delay, pace.shortest);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, ClipPace,
    ::testing::Values(PaceCase{"ThirtyFiveASecond", false, {3, 3, 3, 2, 3, 3, 3}, 2, 3},
                      PaceCase{"SeventyASecond", true, {1, 2, 1, 2, 1, 2, 1}, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClipPace, EachFrameStartsAtItsPollsTime) {
  TempDir dir;
  const auto screens = irregularRun(std::uint64_t{70} * 20);
  ClipOptions everyPoll;
  everyPoll.everyFrame = true;
  const Clip clip =
      readClip(writeClip(dir / "times.gif", screens, std::uint64_t{70} * 20, everyPoll));
  // Replaying the screens at the frames' times gives back each frame's picture.
  int start = 0;
  for (const ClipFrame& frame : clip.frames) {
    // The poll whose time rounds to this frame's start.
    std::uint64_t poll = 0;
    while (hundredthsAtPoll(poll) < static_cast<std::uint64_t>(start)) ++poll;
    ASSERT_EQ(hundredthsAtPoll(poll), static_cast<std::uint64_t>(start));
    EXPECT_EQ(frame.picture, looks(screens.at(poll).second)) << "at poll " << poll;
    start += frame.delay;
  }
  EXPECT_EQ(start, 2000);
}

TEST(ClipPace, AStillnessLongerThanOneDelayGoesOnInFramesThatChangeNothing) {
  TempDir dir;
  Shown first;
  Shown second;
  fill(second, 10, 10, 2, 2, 4);
  // Half an hour: a frame holds at most 655.35 s.
  const std::uint64_t end = std::uint64_t{70} * 1800;
  const Clip clip = readClip(writeClip(dir / "still.gif", {{0, first}, {1, second}}, end));
  ASSERT_EQ(clip.frames.size(), 4u);
  EXPECT_EQ(clip.frames[1].delay, 65535);
  EXPECT_EQ(clip.frames[2].delay, 65535);
  EXPECT_EQ(clip.totalDelay(), 180000);
  for (std::size_t frame = 1; frame < clip.frames.size(); ++frame) {
    EXPECT_EQ(clip.frames[frame].picture, looks(second)) << frame;
  }
}

TEST(ClipPace, TheLastScreenHeldNoLongerThanAsked) {
  TempDir dir;
  Shown first;
  Shown second;
  fill(second, 0, 0, 8, 8, 2);
  const auto path = dir / "held.gif";
  {
    ClipWriter writer(path.string(), {}, {});
    writer.show(0, first.pixels, first.palette);
    writer.show(10, second.pixels, second.palette);
    writer.finish(std::uint64_t{70} * 600, 140);  // ten minutes of waiting, shown for two seconds
  }
  const Clip clip = readClip(path);
  ASSERT_EQ(clip.frames.size(), 2u);
  EXPECT_EQ(clip.frames[0].delay, 14);
  EXPECT_EQ(clip.frames[1].delay, 200);
}

TEST(ClipLoop, LoopsOnlyWhenAsked) {
  TempDir dir;
  Shown screen;
  ClipOptions once;
  once.loop = false;
  EXPECT_TRUE(readClip(writeClip(dir / "loop.gif", {{0, screen}}, 5)).loops);
  const Clip single = readClip(writeClip(dir / "once.gif", {{0, screen}}, 5, once));
  EXPECT_FALSE(single.loops);
  ASSERT_EQ(single.frames.size(), 1u);
  EXPECT_EQ(single.frames[0].delay, 7);
}

struct SizeCase {
  int scale;
  bool fourByThree;
  int width;
  int height;
};

void PrintTo(const SizeCase& size, std::ostream* out) {
  *out << "scale " << size.scale << (size.fourByThree ? " in 4:3" : "");
}

class ClipSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ClipSize, EveryPictureRowShowsTheScreenRowUnderItsCentre) {
  const SizeCase& size = GetParam();
  TempDir dir;
  Shown rows;
  for (int i = 0; i < pixelCount; ++i) {
    rows.pixels[i] = static_cast<std::uint8_t>(i / screenWidth + (i % screenWidth) / 7);
  }
  Shown dot = rows;
  dot.pixels[50 * screenWidth + 100] = 255;
  ClipOptions options;
  options.scale = size.scale;
  options.fourByThree = size.fourByThree;
  const Clip clip = readClip(writeClip(dir / "size.gif", {{0, rows}, {2, dot}}, 4, options));
  ASSERT_EQ(clip.width, size.width);
  ASSERT_EQ(clip.height, size.height);
  ASSERT_EQ(clip.frames.size(), 2u);

  // Each screen row is shown in one run of picture rows, all of them equal.
  std::vector<int> shownFor(screenHeight, 0);
  int screenRow = -1;
  for (int row = 0; row < clip.height; ++row) {
    const int under = (2 * row + 1) * screenHeight / (2 * clip.height);
    if (under != screenRow) {
      ASSERT_EQ(under, screenRow + 1) << "picture row " << row;
      screenRow = under;
    }
    ++shownFor[under];
    for (int column = 0; column < clip.width; ++column) {
      const auto pixel = rows.pixels[under * screenWidth + column / size.scale];
      ASSERT_EQ(clip.frames[0].picture[row * clip.width + column], rgb(rows.palette[pixel]))
          << column << "," << row;
    }
  }
  const auto [fewest, most] = std::minmax_element(shownFor.begin(), shownFor.end());
  EXPECT_EQ(*fewest, clip.height / screenHeight);
  EXPECT_EQ(*most, (clip.height + screenHeight - 1) / screenHeight);

  // The one changed pixel is stored as the picture pixels that show it.
  const ClipFrame& changed = clip.frames[1];
  EXPECT_EQ(changed.left, 100 * size.scale);
  EXPECT_EQ(changed.width, size.scale);
  EXPECT_EQ(changed.height, shownFor[50]);
  EXPECT_EQ((2 * changed.top + 1) * screenHeight / (2 * clip.height), 50);
}

INSTANTIATE_TEST_SUITE_P(Scales, ClipSize,
                         ::testing::Values(SizeCase{1, false, 320, 200},
                                           SizeCase{3, false, 960, 600},
                                           SizeCase{1, true, 320, 240}, SizeCase{2, true, 640, 480},
                                           SizeCase{5, true, 1600, 1200}),
                         [](const auto& info) {
                           return "Scale" + std::to_string(info.param.scale) +
                                  (info.param.fourByThree ? "FourByThree" : "Square");
                         });

TEST(ClipSize, ScalesOutsideOneToTenAreRefused) {
  TempDir dir;
  for (const int scale : {0, -1, 11}) {
    ClipOptions options;
    options.scale = scale;
    EXPECT_THROW(ClipWriter((dir / "bad.gif").string(), options, {}), std::invalid_argument)
        << scale;
  }
  EXPECT_EQ(test_support::entriesIn(dir.path()), 0u);
}

// The browser keeps its clip in memory: the same bytes as the file, and none before the end,
// also when the clip is larger than the pieces a file is written in.
TEST(ClipInMemory, HoldsTheFilesBytesOnceFinished) {
  TempDir dir;
  std::mt19937 noise(7);
  std::vector<std::pair<std::uint64_t, Shown>> screens;
  for (std::uint64_t poll = 1; poll <= 40; poll += 2) {
    Shown screen;
    for (auto& pixel : screen.pixels) pixel = static_cast<std::uint8_t>(noise());
    screens.emplace_back(poll, screen);
  }
  const ClipOptions options{.everyFrame = true, .loop = false, .scale = 1, .fourByThree = false};
  const auto file = writeClip(dir / "file.gif", screens, 50, options);
  ClipWriter memory(options);
  for (const auto& [poll, screen] : screens) memory.show(poll, screen.pixels, screen.palette);
  EXPECT_TRUE(memory.bytes().empty());
  memory.finish(50);
  EXPECT_GT(memory.bytes().size(), std::size_t{64} * 1024);
  EXPECT_EQ(memory.bytes(), test_support::readFile(file));
  EXPECT_EQ(test_support::entriesIn(dir.path()), 1u);
}

TEST(ClipCalls, PollsThatGoBackOrNoScreenAtAllAreRefused) {
  TempDir dir;
  Shown screen;
  {
    ClipWriter writer((dir / "back.gif").string(), {}, {});
    writer.show(5, screen.pixels, screen.palette);
    EXPECT_THROW(writer.show(4, screen.pixels, screen.palette), ClipError);
  }
  {
    ClipWriter writer((dir / "empty.gif").string(), {}, {});
    EXPECT_THROW(writer.finish(10), ClipError);
  }
  EXPECT_EQ(test_support::entriesIn(dir.path()), 0u);
}

}  // namespace
}  // namespace kestrum
