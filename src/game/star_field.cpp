// Twenty stars drifting left at three speeds, parked at the left edge until released.
#include "game/game.h"
#include "runtime/conversions.h"

namespace kestrum {
namespace {

float starSpeed(std::int16_t i) {
  return toSingle(static_cast<std::int16_t>((i % 3) * 2 + 2));
}

// New rows run from 1 to 319 and new columns from -1 to 638, though the screen is 200 by 320,
// and a star at the left edge is parked at column 1, not sent back to the right: that is the
// game's own star field, not a slip to correct (docs/faithfulness.md).
constexpr std::int16_t starCount = 20;
constexpr double rowRange = 319;
constexpr double columnRange = 640;
constexpr float parkColumn = 1;

// The products are formed in double precision, where r x 319 and r x 640 are exact.
float scaled(float r, double range) {
  return static_cast<float>(roundDown(double{r} * range));
}

}  // namespace

void Game::updateStarField() {
  auto& column = state_.starColumn;
  auto& row = state_.starRow;
  // Each star is finished before the next; its random draws come in the order row, row, column.
  for (std::int16_t i = 1; i <= starCount; ++i) {
    if (column[i] <= parkColumn) {
      row[i] = scaled(runtime_.nextRandom(), rowRange) + 1;
      column[i] = parkColumn;
    }
    if (row[i] >= rowRange) {
      row[i] = scaled(runtime_.nextRandom(), rowRange) + 1;
      column[i] = scaled(runtime_.nextRandom(), columnRange) - 1;
    }
    column[i] = column[i] - starSpeed(i);
    // Drawn before the old place is erased, so a later star's erase can take an earlier one's
    // point on the same row.
    runtime_.plotPoint(column[i], row[i]);
    runtime_.plotPoint(column[i] + starSpeed(i), row[i], 0);
  }
}

}  // namespace kestrum
