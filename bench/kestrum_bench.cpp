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
#include "play_rig.h"
#include "support/data_set.h"
#include "support/temp_dir.h"
#include "window/pixel_conversion.h"

namespace kestrum::bench {
namespace {

constexpr std::size_t playerWidth = 53;
constexpr int playerHeight = 20;
constexpr std::size_t missileWidth = 16;
constexpr int missileHeight = 11;
constexpr int starPoints = 40;  // twenty stars drawn, twenty erased
constexpr std::size_t pictureFileSize = 7 + pixelCount;
constexpr int texturePitch = screenWidth * 4;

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
  std::vector<std::uint32_t> texture = std::vector<std::uint32_t>(pixelCount);
  std::array<std::uint32_t, 256> colours{};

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
  void convert() {
    for (int i = 0; i < pixelCount; ++i) texture[i] = colours[screen[i]];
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

void convertScreen(benchmark::State& state, PlayRig& rig) {
  std::vector<std::uint32_t> texture(pixelCount);
  const Screen& screen = rig.runtime().screen();
  const auto before = allocationCount();
  for (auto _ : state) {
    const ArgbColours colours = argbColours(screen.palette);
    convertPixels(screen.pixels, colours, texture.data(), texturePitch);
    benchmark::DoNotOptimize(texture.data());
    benchmark::ClobberMemory();
  }
  countAllocations(state, before);
  state.SetItemsProcessed(state.iterations() * pixelCount);
}

template <void (Floors::*work)()>
void measureFloor(benchmark::State& state, Floors& floors) {
  for (auto _ : state) {
    (floors.*work)();
    benchmark::DoNotOptimize(floors.screen.data());
    benchmark::DoNotOptimize(floors.texture.data());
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
  const char* label;
  const char* name;
  const char* floorName;
  double goal;            // the most the ratio may be; 0 when there is none
  const char* plainName;  // the same rules in plain code, or nullptr
};

constexpr std::array<Figure, 5> figures{{
    {"play frame", "play_frame", "play_frame_floor", 2.0, "play_frame_plain"},
    {"star-field step", "star_field_step", "star_field_step_floor", 0, "star_field_step_plain"},
    {"drawSprite of the player", "draw_player", "draw_player_floor", 0, nullptr},
    {"whole-screen picture load", "load_picture", "load_picture_floor", 0, nullptr},
    {"pixel conversion, 64000 pixels", "convert_pixels", "convert_pixels_floor", 1.5, nullptr},
}};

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
  std::printf("\n%-32s %10s %10s %7s  %-15s %10s %7s\n", "figure (CPU time, median)", "kestrum",
              "floor", "ratio", "goal", "plain code", "ratio");
  for (const Figure& f : figures) {
    const double ns = collector.nanoseconds(f.name);
    const double floorNs = collector.nanoseconds(f.floorName);
    if (ns < 0 || floorNs <= 0) {
      std::printf("%-32s %10s\n", f.label, "not run");
      continue;
    }
    const double ratio = ns / floorNs;
    std::string goal = "-";
    if (f.goal > 0) {
      const bool met = ratio <= f.goal;
      char text[32];
      std::snprintf(text, sizeof text, "<= %.1f %s", f.goal, met ? "met" : "MISSED");
      goal = text;
    }
    std::string plain;
    if (f.plainName != nullptr) {
      const double plainNs = collector.nanoseconds(f.plainName);
      if (plainNs > 0) {
        char text[48];
        std::snprintf(text, sizeof text, "%10s %7.2f", timeText(plainNs).c_str(), ns / plainNs);
        plain = text;
      }
    }
    std::printf("%-32s %10s %10s %7.2f  %-15s %s\n", f.label, timeText(ns).c_str(),
                timeText(floorNs).c_str(), ratio, goal.c_str(), plain.c_str());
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
  floors.colours = argbColours(rig.runtime().screen().palette);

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
  benchmark::RegisterBenchmark("convert_pixels", convertScreen, std::ref(rig));
  benchmark::RegisterBenchmark("convert_pixels_floor", measureFloor<&Floors::convert>,
                               std::ref(floors));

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
