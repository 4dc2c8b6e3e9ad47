// Twenty stars drifting left at three speeds, parked at the left edge until released.
#include "game/game.h"
#include "runtime/conversions.h"

namespace kestrum {
namespace {

float starSpeed(std::int16_t i) { return toSingle(static_cast<std::int16_t>((i % 3) * 2 + 2)); }

// The products are formed in double precision, where r x 319 and r x 640 are exact.
float scaled(float r, double range) { return static_cast<float>(roundDown(double{r} * range)); }

}  // namespace

void Game::updateStarField() {
  auto& column = s.starColumn;
  auto& row = s.starRow;
  for (std::int16_t i = 1; i <= 20; ++i) {
    if (column[i] <= 1) {
      row[i] = scaled(rt.nextRandom(), 319) + 1;
      column[i] = 1;
    }
    if (row[i] >= 319) {
      row[i] = scaled(rt.nextRandom(), 319) + 1;
      column[i] = scaled(rt.nextRandom(), 640) - 1;
    }
    column[i] = column[i] - starSpeed(i);
    rt.plotPoint(column[i], row[i]);
    rt.plotPoint(column[i] + starSpeed(i), row[i], 0);
  }
}

}  // namespace kestrum
