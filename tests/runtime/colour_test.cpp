// The one rule that widens a 6-bit palette level to the 8 bits of dumps and windows.
#include "runtime/colour.h"

#include <gtest/gtest.h>

#include <utility>

namespace kestrum {
namespace {

TEST(WidenLevel, EndsMeetAndTheStepsInBetweenStayEven) {
  // 0 and 63 reach black and full white (a plain shift would stop at 252); the top bits fill the
  // low ones, so the middle and the step below the top land where an even spread puts them.
  const std::pair<int, int> levels[] = {{0, 0}, {1, 4}, {32, 130}, {62, 251}, {63, 255}};
  for (const auto& [level, widened] : levels) {
    EXPECT_EQ(widenLevel(static_cast<std::uint8_t>(level)), widened) << "level " << level;
  }
}

}  // namespace
}  // namespace kestrum
