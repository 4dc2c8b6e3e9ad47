// Arguments the game never passes: a cursor row off the text grid and a plotting colour that is
// no palette index are refused with error 5, and nothing changes.
#include <gtest/gtest.h>

#include <initializer_list>

#include "runtime/graphics.h"
#include "runtime/run_time_error.h"
#include "runtime/text_output.h"

namespace kestrum {
namespace {

::testing::AssertionResult refusedWith5(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunTimeError& error) {
    if (error.code() == ErrorCode::illegalFunctionCall) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "error " << static_cast<int>(error.code());
  }
  return ::testing::AssertionFailure() << "no error";
}

TEST(SetCursorRow, RowsOneToTwentyFiveAndNoOther) {
  Screen screen;
  resetGraphicsMode(screen);
  for (const int row : {1, 17, 25}) {
    setCursorRow(screen, row);
    EXPECT_EQ(screen.cursor.row, row);
  }
  screen.cursor = {17, 5};
  for (const int row : {0, -1, 26, 32767}) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(refusedWith5([&] { setCursorRow(screen, row); }));
    EXPECT_EQ(screen.cursor.row, 17);
    EXPECT_EQ(screen.cursor.column, 5);
  }
}

TEST(PlotPointColour, ColoursOutsideThePaletteAreRefused) {
  Screen screen;
  resetGraphicsMode(screen);
  plotPoint(screen, 10, 10, std::int16_t{255});
  EXPECT_EQ(screen.at(10, 10), 255);
  plotPoint(screen, 10, 10, std::int16_t{0});
  EXPECT_EQ(screen.at(10, 10), 0);
  for (const std::int16_t colour : std::initializer_list<std::int16_t>{256, 271, -1, -256, 32767}) {
    SCOPED_TRACE(colour);
    EXPECT_TRUE(refusedWith5([&] { plotPoint(screen, 10, 10, colour); }));
    EXPECT_EQ(screen.at(10, 10), 0);
  }
}

}  // namespace
}  // namespace kestrum
