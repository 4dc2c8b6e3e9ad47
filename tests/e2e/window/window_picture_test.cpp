// What the X server shows of the window: the dump's pixels, scaled, in the right shape.
#include "e2e/window/window_fixture.h"

namespace kestrum::testing {
namespace {

class WindowPicture : public WindowTest {};

TEST_F(WindowPicture, SquarePixelsShowExactlyTheDumpOfThePoll) {
  const IndexedImage prompt = promptScreen();
  // The prompt holds still: the screen a few polls earlier is the same, so any moment will do.
  const IndexedImage earlier = headlessScreenAt(data.path(), holdThePrompt, promptPoll - 50);
  ASSERT_TRUE(prompt.pixels == earlier.pixels && prompt.palette == earlier.palette);

  auto game = launch({"--no-aspect", "--scale", "2", "--keys", keys(holdThePrompt)});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  const auto size = display.geometry(window);
  EXPECT_EQ(size.width, 640);
  EXPECT_EQ(size.height, 400);
  EXPECT_TRUE(waitUntilShown(window, prompt, 2));
  game->signal(SIGTERM);
  EXPECT_EQ(game->waitFor(milliseconds(5000)), 0);
}

// In 4:3 each screen row is 2.4 window rows: linear filtering blends the edges of the rows, but
// the row of window pixels nearest a screen row's middle shows only that row's colours.
::testing::AssertionResult showsFourByThree(const RgbImage& window, const IndexedImage& dump,
                                            int x0, int width) {
  if (window.height != 480 || window.width < x0 + width) {
    return ::testing::AssertionFailure()
           << "the window is " << window.width << "x" << window.height;
  }
  const double columnsPerPixel = width / 320.0;
  for (int y = 0; y < dump.height; ++y) {
    const int row = static_cast<int>(2.4 * y + 0.7 + 0.5);
    for (int x = 0; x < dump.width; ++x) {
      const int column = x0 + static_cast<int>((x + 0.5) * columnsPerPixel);
      const Rgb8 want = dump.palette.at(dump.pixels[y * dump.width + x]);
      const Rgb8 got = window.at(column, row);
      if (got.red != want.red || got.green != want.green || got.blue != want.blue) {
        return ::testing::AssertionFailure()
               << "screen pixel " << x << "," << y << " at window " << column << "," << row
               << " is " << int{got.red} << "," << int{got.green} << "," << int{got.blue};
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult blackColumns(const RgbImage& window, int from, int to) {
  for (int y = 0; y < window.height; ++y) {
    for (int x = from; x < to; ++x) {
      if (!(window.at(x, y) == Rgb8{})) {
        return ::testing::AssertionFailure() << "window pixel " << x << "," << y << " is not black";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(WindowPicture, FourByThreeKeepsItsShapeWhenTheWindowIsResized) {
  const IndexedImage prompt = promptScreen();
  auto game = launch({"--scale", "2", "--keys", keys(holdThePrompt)});
  const unsigned long window = windowOf(*game);
  ASSERT_NE(window, 0u);
  const auto size = display.geometry(window);
  EXPECT_EQ(size.width, 640);
  EXPECT_EQ(size.height, 480);

  auto waitFor = [&](auto check) {
    const auto deadline = std::chrono::steady_clock::now() + milliseconds(30000);
    ::testing::AssertionResult last = ::testing::AssertionFailure();
    while (std::chrono::steady_clock::now() < deadline) {
      if ((last = check(display.capture(window)))) return last;
      std::this_thread::sleep_for(milliseconds(100));
    }
    return last;
  };
  EXPECT_TRUE(
      waitFor([&](const RgbImage& shot) { return showsFourByThree(shot, prompt, 0, 640); }));

  // Wider than 4:3: the same picture in the middle, black bars of 80 pixels on either side.
  display.resize(window, 800, 480);
  EXPECT_TRUE(waitFor([&](const RgbImage& shot) {
    if (shot.width != 800) return ::testing::AssertionFailure() << "width " << shot.width;
    auto bars = blackColumns(shot, 0, 80);
    if (bars) bars = blackColumns(shot, 720, 800);
    return bars ? showsFourByThree(shot, prompt, 80, 640) : bars;
  }));
  game->signal(SIGTERM);
  EXPECT_EQ(game->waitFor(milliseconds(5000)), 0);
}

}  // namespace
}  // namespace kestrum::testing
