// kestrum-bench: the game's per-frame work and its services, each beside its floor, the same
// bytes moved by plain copies and table lookups, measured in the same run.
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "files/picture_file.h"
#include "host/screen_layout.h"
#include "play_rig.h"
#include "support/data_set.h"
#include "support/temp_dir.h"
#include "window/pixel_conversion.h"
#include "window/screen_scaling.h"

namespace kestrum::bench {
namespace {

constexpr std::size_t playerWidth = 53;
constexpr int playerHeight = 20;
constexpr std::size_t missileWidth = 16;
constexpr int missileHeight = 11;
constexpr int starPoints = 40;  // twenty stars drawn, twenty erased
constexpr std::size_t pictureFileSize = 7 + pixelCount;

// ---- The floors: the bytes of each operation, moved with nothing else around them.

void copyRectangle(PixelMemory& screen, const std::uint8_t* image, int width, int height,
                   int column, int row) {
  std::uint8_t* out = &screen[row * screenWidth + column];
  for (int i = 0; i < height; ++i, image += width, out += screenWidth)
    std::memcpy(out, image, width);
}

// Forty scattered pixels, as the stars are.
constexpr std::array<int, starPoints> starOffsets = [] {
  std::array<int, starPoints> offsets{};
  for (int i = 0; i < starPoints; ++i) offsets[i] = (i * 1601 + 7) % pixelCount;
  return offsets;
}();

struct Floors {
  PixelMemory screen{};
  std::array<std::uint8_t, playerWidth * playerHeight> player{};
  std::array<std::uint8_t, missileWidth * missileHeight> missile{};
  int missileColumn = 184;
  std::array<std::uint8_t, pictureFileSize> fileBytes{};

  void starStep() {
    for (int i = 0; i < starPoints; ++i) screen[starOffsets[i]] = (i & 1) != 0 ? 0 : 15;
  }
  void drawPlayer() { copyRectangle(screen, player.data(), playerWidth, playerHeight, 70, 75); }
  void drawMissile() {
    copyRectangle(screen, missile.data(), missileWidth, missileHeight, missileColumn, 85);
    if (--missileColumn < 50) missileColumn = 184;
  }
  void frame() {
    starStep();
    drawPlayer();
    drawMissile();
  }

  // Not a floor but a second reference: the star field's own rules (the random numbers, the
  // speeds, parking and release) in plain inline code, without the run-time's services and
  // checks. The positions are whole numbers, so a plain cast stands in for the rounding.
  std::array<float, 21> column{};
  std::array<float, 21> row{};
  std::uint32_t randomState = 327680;
  float random() {
    randomState = (randomState * 16598013u + 12820163u) & 0xFFFFFFu;
    return static_cast<float>(randomState) / 16777216.0f;
  }
  void plot(float x, float y, std::uint8_t colour) {
    const int c = static_cast<int>(x);
    const int r = static_cast<int>(y);
    if (c >= 0 && c < screenWidth && r >= 0 && r < screenHeight)
      screen[r * screenWidth + c] = colour;
  }
  void plainStarStep() {
    for (int i = 1; i <= 20; ++i) {
      const float speed = static_cast<float>((i % 3) * 2 + 2);
      if (column[i] <= 1) {
        row[i] = static_cast<float>(std::floor(double{random()} * 319)) + 1;
        column[i] = 1;
      }
      if (row[i] >= 319) {
        row[i] = static_cast<float>(std::floor(double{random()} * 319)) + 1;
        column[i] = static_cast<float>(std::floor(double{random()} * 640)) - 1;
      }
      column[i] -= speed;
      plot(column[i], row[i], 15);
      plot(column[i] + speed, row[i], 0);
    }
  }
  void plainFrame() {
    plainStarStep();
    drawPlayer();
    drawMissile();
  }
  bool readFile(const char* name) {
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const auto got = ::read(fd, fileBytes.data(), fileBytes.size());
    ::close(fd);
    return got == static_cast<long>(fileBytes.size());
  }
};

// ---- The benchmarks.

void countAllocations(benchmark::State& state, std::uint64_t before) {
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocationCount() - before),
                                                benchmark::Counter::kAvgIterations);
}

void playFrame(benchmark::State& state, PlayRig& rig) {
  const auto before = allocationCount();
  bool inPlay = true;
  for (auto _ : state) inPlay &= rig.frame();
  countAllocations(state, before);
  if (!inPlay) state.SkipWithError("the missile hit the craft: frames without a poll were timed");
}

void starFieldStep(benchmark::State& state, PlayRig& rig) {
  const auto before = allocationCount();
  for (auto _ : state) rig.game().updateStarField();
  countAllocations(state, before);
}

void drawPlayer(benchmark::State& state, PlayRig& rig) {
  const Sprite& player = rig.game().state().playerSprite;
  const auto before = allocationCount();
  for (auto _ : state) rig.runtime().drawSprite(player, 70, 75, 3);
  countAllocations(state, before);
}

void loadWholeScreen(benchmark::State& state, PlayRig& rig) {
  const auto before = allocationCount();
  for (auto _ : state) loadPicture(rig.runtime().screen(), "da1.dat");
  countAllocations(state, before);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pictureFileSize));
}

// The window's picture at one size and shape, drawn by the processor at the window's size.
struct WindowShape {
  int width;
  int height;
  bool fourByThree;
  std::string name() const {
    return std::to_string(width) + "x" + std::to_string(height) +
           (fourByThree ? "_4by3" : "_square");
  }
};

const std::vector<WindowShape> windowShapes{
    {320, 200, false}, {320, 240, true},   {960, 600, false},  {960, 720, true},
    {700, 525, true},  {1920, 1440, true}, {3840, 2160, true}, {3840, 2160, false},
};

// Two screens of play one frame apart, to draw in turn as the window draws each new frame: the
// routine works out again only the rows that changed. `newColours`: the second screen also has
// one colour changed, as in a fade, so every row is new at every draw.
struct PlayScreens {
  std::array<PixelMemory, 2> pixels{};
  std::array<ArgbColours, 2> colours{};
  int rowsChanged = 0;
  PlayScreens(PlayRig& rig, bool newColours) {
    for (std::size_t i = 0; i < 2; ++i) {
      rig.frame();
      pixels[i] = rig.runtime().screen().pixels;
      colours[i] = argbColours(rig.runtime().screen().palette);
    }
    if (newColours) colours[1][0] ^= 0x000101u;
    for (std::ptrdiff_t start = 0; start < pixelCount; start += screenWidth) {
      rowsChanged += !std::equal(pixels[0].begin() + start, pixels[0].begin() + start + screenWidth,
                                 pixels[1].begin() + start);
    }
  }
};

// How much of the picture a draw writes: the rows that changed, into a window surface that holds
// the last picture; the whole picture, as into the graphics card's texture; the whole picture
// with every row new.
enum class Drawing { changes, whole, newColours };

void drawWindow(benchmark::State& state, PlayRig& rig, WindowShape shape, Drawing drawing) {
  const ScreenLayout layout = layoutScreen(shape.width, shape.height, shape.fourByThree);
  ScreenScaler scaler(layout, true);
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(scaler.width()) * scaler.height());
  const PlayScreens screens(rig, drawing == Drawing::newColours);
  const auto before = allocationCount();
  std::size_t turn = 0;
  for (auto _ : state) {
    if (drawing == Drawing::changes) {
      scaler.drawChanges(screens.pixels[turn], screens.colours[turn], picture.data(),
                         scaler.width() * 4);
    } else {
      scaler.draw(screens.pixels[turn], screens.colours[turn], picture.data(), scaler.width() * 4);
    }
    turn ^= 1;
    benchmark::DoNotOptimize(picture.data());
    benchmark::ClobberMemory();
  }
  countAllocations(state, before);
  state.counters["rows changed"] = screens.rowsChanged;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * picture.size() * 4));
}

// The floor of the drawing: the same picture's bytes, each row copied once from a row made
// beforehand, as the quickest copy the library has writes them.
void drawWindowFloor(benchmark::State& state, WindowShape shape) {
  const ScreenLayout layout = layoutScreen(shape.width, shape.height, shape.fourByThree);
  const auto width = static_cast<std::size_t>(layout.target.width);
  std::vector<std::uint32_t> picture(width * layout.target.height);
  std::vector<std::uint32_t> row(width, 0xFF204060u);
  for (auto _ : state) {
    for (std::size_t at = 0; at < picture.size(); at += width)
      std::memcpy(picture.data() + at, row.data(), width * 4);
    benchmark::DoNotOptimize(picture.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * picture.size() * 4));
}

template <void (Floors::*work)()>
void measureFloor(benchmark::State& state, Floors& floors) {
  for (auto _ : state) {
    (floors.*work)();
    benchmark::DoNotOptimize(floors.screen.data());
    benchmark::ClobberMemory();
  }
}

void readFloor(benchmark::State& state, Floors& floors) {
  for (auto _ : state) {
    if (!floors.readFile("da1.dat")) state.SkipWithError("cannot read da1.dat");
    benchmark::DoNotOptimize(floors.fileBytes.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pictureFileSize));
}

// ---- The summary: each figure beside its floor.

struct Figure {
  std::string label;
  std::string name;
  std::string floorName;
  double goal = 0;        // the most the ratio to the floor may be; 0 when there is none
  std::string plainName;  // the same rules in plain code, or empty
  double plainGoal = 0;   // the most the ratio to the plain code may be; 0 when there is none
};

std::vector<Figure> figures() {
  std::vector<Figure> all{
      {"play frame", "play_frame", "play_frame_floor", 0, "play_frame_plain", 2.0},
      {"star-field step", "star_field_step", "star_field_step_floor", 0, "star_field_step_plain"},
      {"drawSprite of the player", "draw_player", "draw_player_floor", 0, ""},
      {"whole-screen picture load", "load_picture", "load_picture_floor", 1.5, ""},
  };
  for (const WindowShape& shape : windowShapes) {
    all.push_back({"window picture " + shape.name(), "draw_window_" + shape.name(),
                   "draw_window_floor_" + shape.name(), 2.0, ""});
  }
  for (const WindowShape& shape : windowShapes) {
    all.push_back({"  whole picture " + shape.name(), "draw_window_whole_" + shape.name(),
                   "draw_window_floor_" + shape.name(), 2.0, ""});
  }
  for (const WindowShape& shape : windowShapes) {
    all.push_back({"  every row new " + shape.name(), "draw_window_new_colours_" + shape.name(),
                   "draw_window_floor_" + shape.name(), 0, ""});
  }
  return all;
}

std::string goalText(double goal, double ratio) {
  if (goal <= 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "<= %.1f %s", goal, ratio <= goal ? "met" : "MISSED");
  return text;
}

// Passes everything on to the console and keeps each benchmark's CPU time per iteration: the
// median over the repetitions when there are several.
class Collector : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.run_name.function_name;
      const double seconds =
          run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name == "median") medians_[name] = seconds * 1e9;
      } else {
        samples_[name].push_back(seconds * 1e9);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // Nanoseconds, or a negative value when the benchmark did not run.
  double nanoseconds(const std::string& name) const {
    if (auto m = medians_.find(name); m != medians_.end()) return m->second;
    auto s = samples_.find(name);
    if (s == samples_.end() || s->second.empty()) return -1;
    std::vector<double> sorted = s->second;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }

 private:
  std::map<std::string, double> medians_;
  std::map<std::string, std::vector<double>> samples_;
};

std::string timeText(double ns) {
  char text[32];
  if (ns >= 1e4) {
    std::snprintf(text, sizeof text, "%.2f us", ns / 1e3);
  } else {
    std::snprintf(text, sizeof text, "%.1f ns", ns);
  }
  return text;
}

void printSummary(const Collector& collector, std::uint64_t frames, std::uint64_t allocations) {
  std::printf("\n%-34s %10s %10s %7s  %-15s %10s %7s  %-15s\n", "figure (CPU time, median)",
              "kestrum", "floor", "ratio", "goal", "plain code", "ratio", "goal");
  for (const Figure& f : figures()) {
    const double ns = collector.nanoseconds(f.name);
    const double floorNs = collector.nanoseconds(f.floorName);
    if (ns < 0 || floorNs <= 0) {
      std::printf("%-34s %10s\n", f.label.c_str(), "not run");
      continue;
    }
    const double ratio = ns / floorNs;
    std::string plain;
    if (!f.plainName.empty()) {
      const double plainNs = collector.nanoseconds(f.plainName);
      if (plainNs > 0) {
        char text[80];
        std::snprintf(text, sizeof text, "%10s %7.2f  %s", timeText(plainNs).c_str(), ns / plainNs,
                      goalText(f.plainGoal, ns / plainNs).c_str());
        plain = text;
      }
    }
    std::printf("%-34s %10s %10s %7.2f  %-15s %s\n", f.label.c_str(), timeText(ns).c_str(),
                timeText(floorNs).c_str(), ratio, goalText(f.goal, ratio).c_str(), plain.c_str());
  }
  std::printf("heap allocations in %llu play frames: %llu (goal 0: %s)\n",
              static_cast<unsigned long long>(frames), static_cast<unsigned long long>(allocations),
              allocations == 0 ? "met" : "MISSED");
}

int run(int argc, char** argv) {
  // Run in a scratch directory holding a data set of our own; the picture file read by the
  // load benchmarks is then in the page cache after the first load.
  test_support::TempDir scratch;
  test_support::writeDataFiles(scratch.path(), test_support::patternDataSet());
  std::filesystem::current_path(scratch.path());

  PlayRig rig;
  Floors floors;

  // Noisy shared machines: several rounds, in a shuffled order, and the median of each.
  std::vector<char*> arguments{argv[0]};
  std::string repetitions = "--benchmark_repetitions=5";
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::string aggregates = "--benchmark_display_aggregates_only=true";
  arguments.insert(arguments.end(), {repetitions.data(), interleave.data(), aggregates.data()});
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 2;

  benchmark::RegisterBenchmark("play_frame", playFrame, std::ref(rig));
  benchmark::RegisterBenchmark("play_frame_floor", measureFloor<&Floors::frame>, std::ref(floors));
  benchmark::RegisterBenchmark("play_frame_plain", measureFloor<&Floors::plainFrame>,
                               std::ref(floors));
  benchmark::RegisterBenchmark("star_field_step", starFieldStep, std::ref(rig));
  benchmark::RegisterBenchmark("star_field_step_floor", measureFloor<&Floors::starStep>,
                               std::ref(floors));
  benchmark::RegisterBenchmark("star_field_step_plain", measureFloor<&Floors::plainStarStep>,
                               std::ref(floors));
  benchmark::RegisterBenchmark("draw_player", drawPlayer, std::ref(rig));
  benchmark::RegisterBenchmark("draw_player_floor", measureFloor<&Floors::drawPlayer>,
                               std::ref(floors));
  benchmark::RegisterBenchmark("load_picture", loadWholeScreen, std::ref(rig));
  benchmark::RegisterBenchmark("load_picture_floor", readFloor, std::ref(floors));
  for (const WindowShape& shape : windowShapes) {
    benchmark::RegisterBenchmark(("draw_window_" + shape.name()).c_str(), drawWindow, std::ref(rig),
                                 shape, Drawing::changes);
    benchmark::RegisterBenchmark(("draw_window_whole_" + shape.name()).c_str(), drawWindow,
                                 std::ref(rig), shape, Drawing::whole);
    benchmark::RegisterBenchmark(("draw_window_new_colours_" + shape.name()).c_str(), drawWindow,
                                 std::ref(rig), shape, Drawing::newColours);
    benchmark::RegisterBenchmark(("draw_window_floor_" + shape.name()).c_str(), drawWindowFloor,
                                 shape);
  }

  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  // The allocation goal, counted outright over a run of frames long enough for many missiles.
  constexpr std::uint64_t frames = 100000;
  const auto before = allocationCount();
  for (std::uint64_t i = 0; i < frames; ++i) rig.frame();
  const auto allocations = allocationCount() - before;

  std::filesystem::current_path("/");
  printSummary(collector, frames, allocations);
  return 0;
}

}  // namespace
}  // namespace kestrum::bench

int main(int argc, char** argv) {
  return kestrum::bench::run(argc, argv);
}
