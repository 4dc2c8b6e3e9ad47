// The real-time loop on a virtual clock: timelines of events in, polls, presents, pauses and
// clip frames out, with the game itself running on the pattern data set.
#include "host/real_time_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/key_script.h"
#include "game/game.h"
#include "host/host_pacing.h"
#include "runtime/program_end.h"
#include "runtime/runtime.h"
#include "support/temp_dir.h"
#include "support/virtual_platform.h"

namespace kestrum::test_support {
namespace {

constexpr double period = 1000.0 / 70;  // ms

class RealTimeLoop : public ::testing::Test {
 protected:
  RealTimeLoop() : previous_(std::filesystem::current_path()) {
    writeDataFiles(dir_.path(), patternDataSet());
    std::filesystem::current_path(dir_.path());
  }
  ~RealTimeLoop() override { std::filesystem::current_path(previous_); }

  // Plays the game on a fresh loop, with `plan` setting what happens when; what the platform
  // saw.
  const VirtualPlatform& play(const std::function<void(VirtualPlatform&)>& plan,
                              RealTimeSettings settings = {}) {
    auto owned = std::make_unique<VirtualPlatform>();
    VirtualPlatform& platform = *owned;
    plan(platform);
    ShownClip& clip = platform;
    host_ = std::make_unique<RealTimeHost>(std::move(owned), clip, ScriptedRun(ScriptOptions{}, {}),
                                           settings);
    platform.pollUnderWay = [host = host_.get()] { return host->pollUnderWay(); };
    Runtime runtime(*host_);
    runProgram(runtime, [&] {
      Game game(runtime);
      game.run();
    });
    return platform;
  }

  // When the first game's question came, on its own: from a run stopped long after it.
  double questionTime() {
    const auto& seen = play([](VirtualPlatform& p) { p.stopAt(20000); });
    const double shown = seen.pictureSpan(4).second;
    EXPECT_GT(shown, 0);
    return shown;
  }

 private:
  TempDir dir_;
  std::filesystem::path previous_;
  std::unique_ptr<RealTimeHost> host_;
};

std::uint64_t pollAt(const VirtualPlatform& seen, double ms) {
  std::uint64_t poll = 0;
  for (const auto& shown : seen.presents) {
    if (shown.ms <= ms) poll = shown.poll;
  }
  return poll;
}

TEST_F(RealTimeLoop, TheTitleHoldsUntilAKeyThatTheGameNeverSees) {
  RealTimeSettings settings;
  settings.title = true;
  const auto& seen = play(
      [](VirtualPlatform& p) {
        p.typeAt(3000, 'x');
        p.stopAt(3500);
      },
      settings);
  const auto frames = seen.gameFrames();
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.front().ms, 3000);  // the game's first frame goes out with the answer
  EXPECT_EQ(frames.front().poll, 1u);
  for (const auto& shown : seen.presents) {
    if (shown.ms < 3000) {
      EXPECT_EQ(shown.poll, 0u) << "a game frame at " << shown.ms;
    }
  }
  EXPECT_TRUE(seen.taken.empty());
  const std::vector<std::pair<double, bool>> title{{0, true}, {3000, false}};
  EXPECT_EQ(seen.titleShown, title);
  // The title is no frame of the game's clip: the clip starts with the game, 3 s in.
  ASSERT_FALSE(seen.clipFrames.empty());
  EXPECT_GE(seen.clipFrames.front().frame, 209u);
  // Asleep at the title: it wakes for the key, not for frames.
  EXPECT_LE(
      std::count_if(seen.wakes.begin(), seen.wakes.end(), [](double ms) { return ms < 3000; }), 2);
}

TEST_F(RealTimeLoop, ARestartAtTheTitleLeavesTheTitleGone) {
  RealTimeSettings settings;
  settings.title = true;
  const auto& seen = play([](VirtualPlatform& p) { p.stopAt(1000); }, settings);
  ASSERT_FALSE(seen.titleShown.empty());
  EXPECT_EQ(seen.titleShown.back(), std::make_pair(1000.0, false));
  EXPECT_TRUE(seen.gameFrames().empty());
  EXPECT_EQ(seen.closedAt, 1000);
}

class Pace : public RealTimeLoop, public ::testing::WithParamInterface<int> {};

TEST_P(Pace, OneFrameAPollAtEachDeadline) {
  const int fps = GetParam();
  RealTimeSettings settings;
  settings.framesPerSecond = fps;
  const auto& seen = play([](VirtualPlatform& p) { p.stopAt(450); }, settings);  // in play
  const auto frames = seen.gameFrames();
  ASSERT_GT(frames.size(), 10u);
  for (std::size_t i = 1; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i].poll, frames[i - 1].poll + 1);
    EXPECT_NEAR(frames[i].ms - frames[i - 1].ms, 1000.0 / fps, 0.01) << "frame " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, Pace, ::testing::Values(70, 40, 100));

struct Screenful {
  double hz;
  int refreshesPerFrame;  // with the display's pace
};

class OnADisplay : public RealTimeLoop, public ::testing::WithParamInterface<Screenful> {
 protected:
  // How many refreshes each frame of play stayed on the display.
  std::vector<std::int64_t> refreshesShown(bool displayPace, bool vsync) {
    RealTimeSettings settings;
    settings.displayPace = displayPace;
    const auto& seen = play(
        [&](VirtualPlatform& p) {
          p.display = VirtualPlatform::Display{GetParam().hz, vsync, 0.3 * 1000 / GetParam().hz};
          p.stopAt(600);  // in play
        },
        settings);
    std::vector<std::int64_t> refreshes;
    const auto& at = seen.shownAtRefresh;
    for (std::size_t i = 2; i < at.size(); ++i) refreshes.push_back(at[i] - at[i - 1]);
    return refreshes;
  }
};

// In step with the display, every frame of play stays on it for the same number of refreshes,
// whatever its rate and however late the loop wakes; at a fixed 70 a second frames are dropped
// or held unevenly wherever the rate is not a multiple of 70.
TEST_P(OnADisplay, EveryFrameStaysTheSameNumberOfRefreshes) {
  const Screenful display = GetParam();
  EXPECT_EQ(refreshesPerFrame(display.hz), display.refreshesPerFrame);
  const auto paced = refreshesShown(true, true);
  ASSERT_GT(paced.size(), 20u);
  for (const auto refreshes : paced) EXPECT_EQ(refreshes, display.refreshesPerFrame);
  const auto fixed = refreshesShown(false, false);
  const bool even = std::all_of(fixed.begin(), fixed.end(),
                                [&](std::int64_t refreshes) { return refreshes == fixed.front(); });
  EXPECT_FALSE(even) << "70 frames a second on " << display.hz << " Hz";
}

INSTANTIATE_TEST_SUITE_P(Rates, OnADisplay,
                         ::testing::Values(Screenful{60, 1}, Screenful{59.94, 1}, Screenful{75, 1},
                                           Screenful{120, 2}, Screenful{144, 2}, Screenful{165, 2},
                                           Screenful{240, 3}),
                         [](const auto& info) {
                           return std::to_string(static_cast<int>(info.param.hz * 100)) + "cHz";
                         });

class Stall : public RealTimeLoop, public ::testing::WithParamInterface<double> {};

// Held up (the process stopped, the window dragged), the game does not rush through the frames
// it missed: at most a few at once, then on at the pace.
TEST_P(Stall, CatchesUpAFewFramesAtMost) {
  const double stall = GetParam();
  const auto& seen = play([stall](VirtualPlatform& p) {
    p.stallAt(300, stall);
    p.stopAt(300 + stall + 500);
  });
  const auto frames = seen.gameFrames();
  const double after = 300 + stall;  // where the frames go on
  std::size_t atOnce = 0;
  double first = -1;
  for (const auto& shown : frames) {
    if (shown.ms < after - 1) continue;
    if (first < 0) first = shown.ms;
    if (shown.ms < first + 1) ++atOnce;
  }
  EXPECT_LE(atOnce, 3u) << "after " << stall;
  // From there on, one frame a period.
  std::size_t later = 0;
  for (const auto& shown : frames) later += shown.ms > first + 1 && shown.ms <= first + 400;
  EXPECT_NEAR(static_cast<double>(later), 400 / period, 2);
}

INSTANTIATE_TEST_SUITE_P(Lengths, Stall, ::testing::Values(40.0, 60.0, 150.0, 400.0));

TEST_F(RealTimeLoop, ThePausesAndThePaletteLoadTakeTheirTime) {
  const auto& seen = play([](VirtualPlatform& p) { p.stopAt(15000); });
  // 16666 steps of 60 µs, the palette's 256 entries 2 ms apart, 66666 steps.
  const std::vector<std::pair<int, double>> spans{{1, 1000}, {2, 1000}, {3, 512}, {4, 4000}};
  for (const auto& [picture, length] : spans) {
    const auto [from, to] = seen.pictureSpan(picture);
    ASSERT_GT(to, 0) << "picture " << picture;
    EXPECT_NEAR(to - from, length, period + 1) << "picture " << picture;
  }
}

enum class Way { focus, hidden, pauseKey };

struct Away {
  const char* name;
  Way way;
  bool duringPicture;  // during the second game-over picture, or in play
};

class TimeAway : public RealTimeLoop, public ::testing::WithParamInterface<Away> {};

// While away, or paused by its key, the game stands still and says so; once the player is back
// it waits for a key, which the game never sees, and goes on where it was: no frame, no poll,
// and a pause under way is as long as it would have been.
TEST_P(TimeAway, TheGameStandsStillAndGoesOnWhereItWasAfterAKey) {
  const Away away = GetParam();
  double from = 300;
  double pictureBefore = 0;
  if (away.duringPicture) {
    const auto& reference = play([](VirtualPlatform& p) { p.stopAt(15000); });
    from = reference.pictureSpan(2).first + 300;
    pictureBefore = reference.pictureSpan(3).first - reference.pictureSpan(2).first;
  }
  const double back = from + 3000;
  const double resumed = back + 500;
  const auto& seen = play([&](VirtualPlatform& p) {
    switch (away.way) {
      case Way::focus:
        p.focusAt(from, false);
        p.focusAt(back, true);
        p.typeAt(resumed, 'x');
        break;
      case Way::hidden:
        p.visibleAt(from, false);
        p.visibleAt(back, true);
        p.typeAt(resumed, 'x');
        break;
      case Way::pauseKey:
        p.typeAt(from, 'p');  // stands for the pause key's command below
        p.typeAt(resumed, 'p');
        break;
    }
    p.stopAt(resumed + 8000);
  });
  const std::vector<std::pair<double, bool>> paused{{from, true}, {resumed, false}};
  EXPECT_EQ(seen.pausedShown, paused);
  // No poll stood for the time away, and the key that ended it is none of the game's.
  EXPECT_LE(pollAt(seen, resumed - 1) - pollAt(seen, from), 1u);
  for (const auto& [poll, text] : seen.taken) EXPECT_NE(text, "x");
  // The sign on the picture: "PAUSED" while away but seen, how to go on once back (at once
  // when the pause key paused it).
  const auto drawnBetween = [&](double start, double end) {
    return std::count_if(seen.presents.begin(), seen.presents.end(), [&](const auto& shown) {
      return shown.drawn && shown.ms > start && shown.ms < end;
    });
  };
  if (away.way != Way::pauseKey) {
    EXPECT_GE(drawnBetween(back - 1, resumed), 1);
  }
  if (away.way == Way::hidden) {
    EXPECT_EQ(drawnBetween(from + 1, back - 1), 0) << "drawn while hidden";
  } else {
    EXPECT_GE(drawnBetween(from - 1, back - 1), 1);
  }
  if (away.duringPicture) {
    // From the second picture to the third: the pause on it, and the time away.
    EXPECT_NEAR(seen.pictureSpan(3).first - seen.pictureSpan(2).first,
                pictureBefore + resumed - from, period + 1);
  }
  // The clip leaves the time away out: its frames count the time the game ran.
  ASSERT_TRUE(seen.clipEnd.has_value());
  const double ran = seen.nowMs() - (resumed - from);
  EXPECT_NEAR(static_cast<double>(*seen.clipEnd), ran / period, 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, TimeAway,
                         ::testing::Values(Away{"FocusInPlay", Way::focus, false},
                                           Away{"HiddenInPlay", Way::hidden, false},
                                           Away{"PauseKeyInPlay", Way::pauseKey, false},
                                           Away{"FocusInAPause", Way::focus, true},
                                           Away{"HiddenInAPause", Way::hidden, true},
                                           Away{"PauseKeyInAPause", Way::pauseKey, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A run that keeps no time (the page's scripted one) and waits for a key nobody types ends as a
// headless run does, with the same words; it once spun a core for ever.
TEST_F(RealTimeLoop, AScriptedRunWithoutTimeEndsAfterItsIdlePolls) {
  auto owned = std::make_unique<VirtualPlatform>();
  VirtualPlatform& platform = *owned;
  platform.recordClip = false;
  ScriptOptions options;
  options.keys = parseKeyScript("1 8\n");
  options.waitHint = "the hint";
  RealTimeSettings settings;
  settings.framesPerSecond.reset();
  settings.scripted = true;
  ShownClip& clip = platform;
  RealTimeHost host(std::move(owned), clip, ScriptedRun(std::move(options), {}), settings);
  platform.pollUnderWay = [&host] { return host.pollUnderWay(); };
  Runtime runtime(host);
  runProgram(runtime, [&] {
    Game game(runtime);
    game.run();
  });
  EXPECT_EQ(platform.console.rfind("kestrum: the key script was used up and the game waited " +
                                       std::to_string(ScriptedRun::idlePollLimit) +
                                       " polls for a key; stopped at poll ",
                                   0),
            0u)
      << platform.console;
  EXPECT_NE(platform.console.find("(the hint)\n"), std::string::npos) << platform.console;
  ASSERT_TRUE(platform.closedAt.has_value());
}

// Where a key after each time away would be a chore (the page), the focus pause ends with it.
TEST_F(RealTimeLoop, WithoutAKeyAfterTheFocusPauseTheGameGoesOnWhenThePlayerIsBack) {
  RealTimeSettings settings;
  settings.keyAfterFocusPause = false;
  const auto& seen = play(
      [](VirtualPlatform& p) {
        p.focusAt(300, false);
        p.focusAt(1300, true);
        p.stopAt(1600);
      },
      settings);
  const std::vector<std::pair<double, bool>> paused{{300, true}, {1300, false}};
  EXPECT_EQ(seen.pausedShown, paused);
  EXPECT_GT(pollAt(seen, 1599) - pollAt(seen, 1301), 15u);
}

// At the question the loop sleeps until a key; the polls it slept through still count, the
// clip holds the question as long as it stood, and "Ok, ByE!" stays a second.
TEST_F(RealTimeLoop, TheQuestionSleepsCountingItsPollsAndTheFarewellStays) {
  const double question = questionTime();
  const auto& seen = play([question](VirtualPlatform& p) { p.typeAt(question + 5000, 'n'); });
  const auto atQuestion = pollAt(seen, question);
  ASSERT_FALSE(seen.taken.empty());
  EXPECT_EQ(seen.taken.back().second, "n");
  EXPECT_NEAR(static_cast<double>(seen.taken.back().first - atQuestion), 5000 / period, 2);
  const auto asleep = std::count_if(seen.wakes.begin(), seen.wakes.end(), [&](double ms) {
    return ms > question + 100 && ms < question + 5000;
  });
  EXPECT_EQ(asleep, 0);
  ASSERT_TRUE(seen.closedAt.has_value());
  EXPECT_NEAR(*seen.closedAt, question + 5000 + RealTimeHost::farewellTime.count(), period + 1);
  // The question's screen (over the last picture, so no pattern of its own) is in the clip,
  // and stands there until the key's answer changes it.
  std::optional<std::size_t> questionScreen;
  std::uint64_t changed = 0;
  bool lastPicture = false;
  for (const auto& frame : seen.clipFrames) {
    if (frame.picture == 4) lastPicture = true;
    if (!questionScreen && lastPicture && frame.picture == 0) questionScreen = frame.screen;
    if (questionScreen && frame.screen != *questionScreen) {
      changed = frame.frame;
      break;
    }
  }
  ASSERT_TRUE(questionScreen.has_value());
  EXPECT_GE(static_cast<double>(changed) * period, question + 5000 - 2 * period);
  ASSERT_TRUE(seen.clipEnd.has_value());
  EXPECT_NEAR(static_cast<double>(*seen.clipEnd) * period, *seen.closedAt, period + 1);
}

TEST_F(RealTimeLoop, AKeyEndsTheFarewellSooner) {
  const double question = questionTime();
  const auto& seen = play([question](VirtualPlatform& p) {
    p.typeAt(question + 1000, 'n');
    p.typeAt(question + 1300, 'x');
  });
  ASSERT_TRUE(seen.closedAt.has_value());
  EXPECT_NEAR(*seen.closedAt, question + 1300, 1);
}

TEST_F(RealTimeLoop, ARestartAtTheQuestionEndsTheRunThereWithoutAFarewell) {
  const double question = questionTime();
  const auto& seen = play([question](VirtualPlatform& p) { p.stopAt(question + 500); });
  ASSERT_TRUE(seen.closedAt.has_value());
  EXPECT_EQ(*seen.closedAt, question + 500);
}

TEST_F(RealTimeLoop, WithoutEventsToWakeItTheQuestionPollsOneByOne) {
  const double question = questionTime();
  const auto& seen = play([question](VirtualPlatform& p) {
    p.eventsWake = false;
    p.typeAt(question + 1000, 'n');
  });
  const auto atQuestion = pollAt(seen, question);
  ASSERT_FALSE(seen.taken.empty());
  EXPECT_NEAR(static_cast<double>(seen.taken.back().first - atQuestion), 1000 / period, 2);
  const auto looks = std::count_if(seen.wakes.begin(), seen.wakes.end(), [&](double ms) {
    return ms > question && ms < question + 1000;
  });
  EXPECT_GE(looks, 60);
}

// A held key repeats during the game-over pictures as it did on the old keyboard: the queue
// fills to its 15 keys, which the question's first polls then take one by one.
TEST_F(RealTimeLoop, HeldKeysFillTheQueueDuringTheGameOver) {
  const double question = questionTime();
  double gameOver = 0;
  {
    const auto reference = play([](VirtualPlatform& p) { p.stopAt(15000); });
    gameOver = reference.pictureSpan(1).first;
  }
  const auto& seen = play([&](VirtualPlatform& p) {
    for (double ms = gameOver + 50; ms < question - 50; ms += 33) p.typeAt(ms, '8');
    p.stopAt(question + 2000);
  });
  const auto atQuestion = pollAt(seen, question - 1);
  std::vector<std::uint64_t> polls;
  for (const auto& [poll, text] : seen.taken) {
    if (poll > atQuestion - 2 && text == "8") polls.push_back(poll);
  }
  ASSERT_EQ(polls.size(), 15u);
  for (std::size_t i = 1; i < polls.size(); ++i) EXPECT_EQ(polls[i], polls[i - 1] + 1);
}

}  // namespace
}  // namespace kestrum::test_support
