// A whole headless run of a million polls of dodging ends still in play. How fast it is is
// measured by bench/measure, which holds it to its limit; a test on a loaded builder would not.
#include <fstream>

#include <gtest/gtest.h>

#include "dodge_script.h"
#include "support/data_set.h"
#include "support/program_run.h"
#include "support/screen_dump.h"
#include "support/temp_dir.h"

namespace kestrum::bench {
namespace {

using kestrum::test_support::patternDataSet;
using kestrum::test_support::patternPicture;
using kestrum::test_support::readDump;
using kestrum::test_support::runKestrum;
using kestrum::test_support::TempDir;
using kestrum::test_support::writeDataFiles;

// How many of the craft's pixels the dump shows at (70, row), out of 53 x 20. The missile
// passing over it covers at most 176 of them.
int craftPixelsShown(const IndexedImage& dump, int row) {
  const PixelMemory sheet = patternPicture(5);
  int shown = 0;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 53; ++x) {
      const auto on = dump.pixels[(row + y) * dump.width + 70 + x];
      shown += on == sheet[(90 + y) * screenWidth + 38 + x] ? 1 : 0;
    }
  }
  return shown;
}

TEST(HeadlessRun, AMillionPollsOfDodgingEndStillInPlay) {
  constexpr std::uint64_t polls = 1000000;
  TempDir dir;
  writeDataFiles(dir.path(), patternDataSet());
  {
    std::ofstream script(dir / "dodge.keys");
    EXPECT_GT(writeDodgeScript(script, polls), polls / 135);  // about one key a missile
  }

  // The time limit stops a run that hangs, far above what the run takes on a slow machine.
  const auto run =
      runKestrum({"--headless", "--keys", "dodge.keys", "--stop-after", std::to_string(polls),
                  "--dump-at", std::to_string(polls) + ":last.png"},
                 dir.path(), 240);

  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");  // no run-time error report

  // At the last poll the craft is still flying: no hit ever led to the game-over pictures.
  const IndexedImage last = readDump(dir / "last.png");
  int best = 0;
  for (int row = 55; row <= 95; row += 5) best = std::max(best, craftPixelsShown(last, row));
  EXPECT_GE(best, 1060 - 176);
}

}  // namespace
}  // namespace kestrum::bench
