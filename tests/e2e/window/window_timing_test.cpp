// The window's pace in real time: frames paced at the rate, the pauses, the palette load, an
// idle prompt that sleeps. These run alone; the bounds hold on two busy cores, and the figures
// themselves are measured by the benchmarks (bench/measure, docs/performance.md).
#include <fstream>
#include <iostream>
#include <random>
#include <regex>

#include "e2e/window/window_fixture.h"
#include "runtime/standard_palette.h"

namespace kestrum::test_support {
namespace {

using Clock = std::chrono::steady_clock;

class WindowPace : public WindowTest {};

class FrameRate : public WindowTest, public ::testing::WithParamInterface<int> {};

struct RateFigures {
  double frames = 0, seconds = 0, mean = 0, median = 0, longest = 0, cpu = 0;
};

TEST_P(FrameRate, AFiveSecondRunIsPacedAtTheRate) {
  const int fps = GetParam();
  // The pacer drops frames that a stall of the whole machine made late, rather than racing to
  // catch up, so such a stall (a frame interval of a tenth of a second) lowers the mean without
  // any fault of the pacer's. A run that shows one is taken again, up to three runs.
  RateFigures figures;
  for (int run = 1; run <= 3; ++run) {
    auto game = launch({"--no-aspect", "--scale", "1", "--stats", "--fps", std::to_string(fps),
                        "--keys", keys(holdThePrompt)});
    ASSERT_NE(windowOf(*game), 0u);
    std::this_thread::sleep_for(milliseconds(5000));
    game->signal(SIGTERM);
    ASSERT_EQ(game->waitFor(milliseconds(5000)), 128 + SIGTERM) << game->err();

    std::smatch found;
    const std::string err = game->err();
    ASSERT_TRUE(std::regex_search(
        err, found,
        std::regex("([0-9]+) frames presented in ([0-9.]+) s \\(([0-9]+) drawn, the others "
                   "unchanged\\), mean ([0-9.]+) frames/s; frame interval median ([0-9.]+) ms, "
                   "99th percentile ([0-9.]+) ms, max ([0-9.]+) ms; CPU time ([0-9.]+) s")))
        << err;
    std::cout << found[0] << "\n";  // the measured figures, for the log
    figures = {std::stod(found[1]), std::stod(found[2]), std::stod(found[4]),
               std::stod(found[5]), std::stod(found[7]), std::stod(found[8])};
    if (figures.longest < 100) break;
    std::cout << "the machine stalled for " << figures.longest << " ms; measuring again\n";
  }
  EXPECT_GT(figures.seconds, 4.5);
  // Paced: never faster than the rate, and most frames one period apart; a busy machine may
  // drop frames, which lowers the count but not the median interval.
  EXPECT_NEAR(figures.median, 1000.0 / fps, 0.25 * 1000.0 / fps);
  EXPECT_LE(figures.frames, figures.seconds * fps * 1.02 + 2);
  EXPECT_GE(figures.frames, figures.seconds * fps * 0.5);
  EXPECT_LT(figures.cpu, 0.5 * figures.seconds) << "it must not keep a core busy";
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameRate, ::testing::Values(70, 40));

long cpuTicks(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  long user = 0, system = 0;
  // After the name: state is field 3; user time is field 14 and system time field 15.
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number == 14) user = std::stol(field);
    if (number == 15) system = std::stol(field);
  }
  return user + system;
}

TEST_F(WindowPace, AtThePromptTheWindowSleeps) {
  // The default window, with its filtered 4:3 picture, is 960x720 on this display. The dump at
  // a prompt poll tells when the game has got there.
  const auto atPrompt = start / "prompt.png";
  auto game = launch({"--keys", keys(holdThePrompt), "--dump-at",
                      std::to_string(promptPoll) + ":" + atPrompt.string()});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  const auto size = display.geometry(window);
  EXPECT_EQ(size.width, 960);
  EXPECT_EQ(size.height, 720);
  const auto deadline = Clock::now() + milliseconds(30000);
  while (!std::filesystem::exists(atPrompt) && Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(20));
  }
  ASSERT_TRUE(std::filesystem::exists(atPrompt));
  const auto pid = static_cast<pid_t>(game->pid());
  const long before = cpuTicks(pid);
  std::this_thread::sleep_for(milliseconds(3000));
  const long used = cpuTicks(pid) - before;
  const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
  std::cout << "CPU time over 3 s at the prompt: "
            << static_cast<double>(used) / static_cast<double>(ticksPerSecond) << " s\n";
  EXPECT_LT(used, ticksPerSecond) << "more than a third of a core at an idle prompt: it spins";
  game->signal(SIGTERM);
  EXPECT_EQ(game->waitFor(milliseconds(5000)), 128 + SIGTERM);
}

TEST_F(WindowPace, AKeyShowsAtTheNextFrame) {
  // Keys typed at the prompt at moments that fall anywhere in the frame: each is taken by the
  // next poll, and the frame drawn after it goes out at once, not one frame later.
  const auto atPrompt = start / "prompt.png";
  auto game = launch({"--stats", "--keys", keys(holdThePrompt), "--dump-at",
                      std::to_string(promptPoll) + ":" + atPrompt.string()});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  const auto deadline = Clock::now() + milliseconds(30000);
  while (!std::filesystem::exists(atPrompt) && Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(20));
  }
  ASSERT_TRUE(std::filesystem::exists(atPrompt));
  std::mt19937 random(12);
  constexpr int typed = 40;
  for (int i = 0; i < typed; ++i) {
    display.type(window, "8");  // not an answer: the question stays
    std::this_thread::sleep_for(milliseconds(std::uniform_int_distribution(10, 50)(random)));
  }
  std::this_thread::sleep_for(milliseconds(200));
  // No graphics card behind this X server: the processor draws, and OpenGL is never loaded.
  std::ifstream maps("/proc/" + std::to_string(game->pid()) + "/maps");
  const std::string mapped((std::istreambuf_iterator<char>(maps)),
                           std::istreambuf_iterator<char>());
  EXPECT_EQ(mapped.find("_dri.so"), std::string::npos) << "an OpenGL driver is loaded";
  EXPECT_EQ(mapped.find("libLLVM"), std::string::npos) << "an OpenGL driver is loaded";
  game->signal(SIGTERM);
  ASSERT_EQ(game->waitFor(milliseconds(5000)), 128 + SIGTERM) << game->err();
  const std::string err = game->err();
  std::smatch found;
  ASSERT_TRUE(std::regex_search(err, found,
                                std::regex("key to present: ([0-9]+) keys, median ([0-9.]+) ms, "
                                           "90th percentile ([0-9.]+) ms, max ([0-9.]+) ms; "
                                           "drawn by the (processor|graphics card)")))
      << err;
  std::cout << found[0] << "\n";  // the measured figures, for the log
  EXPECT_EQ(std::stoi(found[1]), typed);
  // The median, which a stall of a busy machine does not move: a key that waited for a second
  // frame would take more than a period.
  EXPECT_LT(std::stod(found[2]), 1000.0 / 70 + 6) << "keys take more than a frame";
  EXPECT_EQ(found[5], "processor");
}

TEST_F(WindowPace, PausesAndThePaletteLoadTakeTheirTime) {
  auto game = launch({"--no-aspect", "--scale", "1", "--keys", keys(holdThePrompt)});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  PixelProbe probe(display, window);
  const Palette& standard = standardPalette();
  const Palette& loaded = dataSetPalette();
  const int early = 100, late = 250;  // columns of "da3.dat" whose entries are loaded early, late
  // A step is seen when the pixel shows the colour, or, with `until`, no longer shows it.
  struct Step {
    const char* what;
    int x, y;
    Rgb8 colour;
    bool until = false;
    std::optional<Clock::time_point> seen = {};
  };
  Step steps[] = {
      {"da1.dat", early, 50, widened(standard[1])},
      {"da2.dat", early, 50, widened(standard[2])},
      {"da3.dat", early, 50, widened(standard[rampIndex(early)])},
      {"an early palette entry", early, 50, widened(loaded[rampIndex(early)])},
      {"a late palette entry", late, 50, widened(loaded[rampIndex(late)])},
      {"da4.dat", early, 50, widened(loaded[patternIndex(early, 50)])},
      // The prompt's first letter turns its cell into colours 15 and 0.
      {"the prompt", 0, 128, widened(loaded[patternIndex(0, 128)]), true},
  };
  // Each step is looked for once the one before it has been seen.
  std::size_t next = 0;
  const auto deadline = Clock::now() + milliseconds(40000);
  while (next < std::size(steps) && Clock::now() < deadline) {
    Step& step = steps[next];
    const auto colour = probe.at(step.x, step.y);
    if (colour && (*colour == step.colour) != step.until) {
      step.seen = Clock::now();
      ++next;
    }
    std::this_thread::sleep_for(milliseconds(1));
  }
  for (const Step& step : steps) ASSERT_TRUE(step.seen) << step.what << " never showed";
  auto between = [&](int a, int b) {
    return std::chrono::duration<double>(*steps[b].seen - *steps[a].seen).count();
  };
  for (std::size_t i = 1; i < std::size(steps); ++i) {
    std::cout << steps[i].what << ": " << between(static_cast<int>(i) - 1, static_cast<int>(i))
              << " s after " << steps[i - 1].what << "\n";  // the measured times, for the log
  }
  const double slack = 0.25;  // a frame, the time to look, and a busy machine
  EXPECT_NEAR(between(0, 1), 1.0, slack) << "the first pause";
  EXPECT_NEAR(between(1, 2), 1.0, slack) << "the second pause";
  // The load is about half a second; a stall of the machine during it starts its schedule
  // again, so it gets more room than the pauses.
  const double loadSlack = 0.3;
  EXPECT_NEAR(between(2, 3), (rampIndex(early) + 1) * 0.002, loadSlack)
      << "entry by entry, 2 ms each";
  EXPECT_NEAR(between(2, 4), (rampIndex(late) + 1) * 0.002, loadSlack);
  EXPECT_NEAR(between(2, 5), 256 * 0.002, loadSlack) << "the whole palette load";
  EXPECT_NEAR(between(5, 6), 4.0, slack) << "the final pause";
  game->signal(SIGTERM);
  EXPECT_EQ(game->waitFor(milliseconds(5000)), 128 + SIGTERM);
}

}  // namespace
}  // namespace kestrum::test_support

namespace kestrum::test_support {
namespace {

// How often the game's main thread has gone to sleep and woken again so far.
long wakeUps(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
  }
  return -1;
}

struct Quiet {
  const char* name;
  std::vector<std::string> options;
  milliseconds settle;  // until the game waits where it is to be measured
  bool elsewhere;       // the focus given to another window first
};

class AsleepWhileWaiting : public WindowTest, public ::testing::WithParamInterface<Quiet> {};

// With nothing due, the window waits on its events and its stop signals alone: it wakes for
// neither frames nor timeouts at the title, at the question or in the focus pause.
TEST_P(AsleepWhileWaiting, WakesForNothing) {
  const Quiet quiet = GetParam();
  auto game = launch(quiet.options);
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  std::optional<PlainWindow> other;
  if (quiet.elsewhere) {
    other.emplace(display);
    display.tool("xdotool windowfocus --sync " + std::to_string(other->id()));
  }
  std::this_thread::sleep_for(quiet.settle);  // and the mouse arrow hidden
  const auto pid = static_cast<pid_t>(game->pid());
  const long before = wakeUps(pid);
  ASSERT_GE(before, 0);
  std::this_thread::sleep_for(milliseconds(5000));
  const long woken = wakeUps(pid) - before;
  std::cout << quiet.name << ": " << woken << " wake-ups in 5 s\n";
  EXPECT_LE(woken, 2) << "it wakes with nothing due";
  game->signal(SIGTERM);
  EXPECT_EQ(game->waitFor(milliseconds(5000)), 128 + SIGTERM) << "the stop is seen at once";
}

INSTANTIATE_TEST_SUITE_P(
    Waits, AsleepWhileWaiting,
    ::testing::Values(Quiet{"Title", {}, milliseconds(2000), false},
                      Quiet{"Question", {"--no-title"}, milliseconds(10000), false},
                      Quiet{"FocusPause", {"--no-title"}, milliseconds(2000), true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrum::test_support
