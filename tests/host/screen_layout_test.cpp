// Scaling and letterboxing of the 320x200 screen, and the window's default size.
#include "host/screen_layout.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

struct LayoutCase {
  int width, height;
  bool fourByThree;
  ScreenLayout expected;
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
  *out << c.width << "x" << c.height << (c.fourByThree ? "_4by3" : "_square");
}

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, PlacesTheScreen) {
  const LayoutCase& c = GetParam();
  const ScreenLayout got = layoutScreen(c.width, c.height, c.fourByThree);
  EXPECT_EQ(got.prescaledWidth, c.expected.prescaledWidth);
  EXPECT_EQ(got.prescaledHeight, c.expected.prescaledHeight);
  EXPECT_EQ(got.target, c.expected.target)
      << got.target.x << "," << got.target.y << " " << got.target.width << "x" << got.target.height;
}

INSTANTIATE_TEST_SUITE_P(Square, Layout,
                         ::testing::Values(
                             // An exact whole-number scale fills the window and needs no filtering.
                             LayoutCase{640, 400, false, {640, 400, {0, 0, 640, 400}}},
                             // Extra room is letterbox, split evenly, and the scale stays whole.
                             LayoutCase{800, 480, false, {640, 400, {80, 40, 640, 400}}},
                             LayoutCase{1919, 1080, false, {1600, 1000, {159, 40, 1600, 1000}}},
                             // Narrow and tall: the width decides the scale.
                             LayoutCase{700, 2000, false, {640, 400, {30, 800, 640, 400}}},
                             // Smaller than the screen: shrunk to fit in its own shape.
                             LayoutCase{200, 100, false, {320, 200, {20, 0, 160, 100}}}));

INSTANTIATE_TEST_SUITE_P(
    FourByThree, Layout,
    ::testing::Values(
        // Pixels 1.2 times as tall as wide: whole-number steps, then filtered to 4:3.
        LayoutCase{640, 480, true, {640, 400, {0, 0, 640, 480}}},
        LayoutCase{960, 720, true, {960, 600, {0, 0, 960, 720}}},
        // Wider than 4:3: bars left and right.
        LayoutCase{800, 480, true, {640, 400, {80, 0, 640, 480}}},
        LayoutCase{1920, 1080, true, {1280, 1000, {240, 0, 1440, 1080}}},
        // Taller than 4:3: bars above and below.
        LayoutCase{640, 600, true, {640, 400, {0, 60, 640, 480}}},
        LayoutCase{100, 300, true, {320, 200, {0, 112, 100, 75}}}));

TEST(Layout, AnEmptyOutputStillGetsARectangle) {
  const ScreenLayout got = layoutScreen(0, 0, true);
  EXPECT_GE(got.target.width, 1);
  EXPECT_GE(got.target.height, 1);
}

struct ScaleCase {
  int desktopWidth, desktopHeight;
  bool fourByThree;
  int scale;
};

void PrintTo(const ScaleCase& c, std::ostream* out) {
  *out << c.desktopWidth << "x" << c.desktopHeight << (c.fourByThree ? "_4by3" : "_square");
}

class DefaultScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(DefaultScale, IsTheLargestThatFitsIn80PercentOfTheDesktop) {
  const ScaleCase& c = GetParam();
  EXPECT_EQ(defaultScale(c.desktopWidth, c.desktopHeight, c.fourByThree), c.scale);
}

INSTANTIATE_TEST_SUITE_P(Desktops, DefaultScale,
                         ::testing::Values(ScaleCase{1280, 1024, true, 3},  // 960x720
                                           ScaleCase{1280, 1024, false, 3},
                                           ScaleCase{1920, 1080, true, 3},  // 864 high at most
                                           ScaleCase{1920, 1080, false, 4},
                                           ScaleCase{3840, 2160, true, 7},
                                           ScaleCase{1200, 1000, true, 3},  // 960 fits 960
                                           ScaleCase{640, 480, true, 1},
                                           ScaleCase{300, 200, false, 1}));  // never below 1

TEST(WindowSize, StepsOf320x240In4By3And320x200Square) {
  EXPECT_EQ(windowSizeAtScale(2, true), (WindowSize{640, 480}));
  EXPECT_EQ(windowSizeAtScale(3, false), (WindowSize{960, 600}));
}

}  // namespace
}  // namespace kestrum
