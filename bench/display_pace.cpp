// How evenly the game's frames sit on displays of common rates: in step with the display, and at
// a fixed 70 frames a second. The game plays on a model of each display (refreshes at exact
// times, the loop waking up to a third of a refresh late); printed, for each rate and pace, the
// frames a second and how many refreshes the frames of play stayed on screen.
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "game/game.h"
#include "host/real_time_host.h"
#include "runtime/program_end.h"
#include "runtime/runtime.h"
#include "support/data_set.h"
#include "support/temp_dir.h"
#include "support/virtual_platform.h"

namespace {

using namespace kestrum;
using namespace kestrum::test_support;

// Refreshes on screen -> frames that stayed that long, over the first game's play.
std::map<std::int64_t, int> framesByRefreshes(double hz, bool displayPace) {
  auto owned = std::make_unique<VirtualPlatform>();
  VirtualPlatform& platform = *owned;
  const bool vsync = displayPace;
  platform.display = VirtualPlatform::Display{hz, vsync, 0.3 * 1000 / hz};
  platform.stopAt(600);
  RealTimeSettings settings;
  settings.displayPace = displayPace;
  ShownClip& clip = platform;
  RealTimeHost host(std::move(owned), clip, ScriptedRun(ScriptOptions{}, {}), settings);
  platform.pollUnderWay = [&host] { return host.pollUnderWay(); };
  Runtime runtime(host);
  runProgram(runtime, [&] {
    Game game(runtime);
    game.run();
  });
  std::map<std::int64_t, int> counts;
  const auto& at = platform.shownAtRefresh;
  for (std::size_t i = 2; i < at.size(); ++i) ++counts[at[i] - at[i - 1]];
  return counts;
}

}  // namespace

int main() {
  const TempDir dir;
  writeDataFiles(dir.path(), patternDataSet());
  std::filesystem::current_path(dir.path());
  std::printf("%-8s %-8s %8s  %s\n", "display", "pace", "frames/s",
              "refreshes a frame stayed: share of frames");
  for (const double hz : {60.0, 75.0, 120.0, 144.0, 165.0, 240.0}) {
    for (const bool displayPace : {true, false}) {
      const auto counts = framesByRefreshes(hz, displayPace);
      int frames = 0;
      for (const auto& [refreshes, count] : counts) frames += count;
      const double rate = displayPace ? hz / refreshesPerFrame(hz) : 70.0;
      std::printf("%5.0f Hz %-8s %8.1f ", hz, displayPace ? "display" : "70", rate);
      for (const auto& [refreshes, count] : counts) {
        std::printf(" %lld: %5.1f%%", static_cast<long long>(refreshes), 100.0 * count / frames);
      }
      std::printf("\n");
    }
  }
  std::filesystem::current_path(dir.path().parent_path());
  return 0;
}
