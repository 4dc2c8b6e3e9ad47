// The window's size: the scale asked for, the size remembered, and the desktop's usable area.
#include "window/window_placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrum {
namespace {

const WindowSize fullHd{1920, 1080};
const WindowSize fullHdWithPanel{1920, 1040};

TEST(WindowPlacement, AScaleThatFitsIsTaken) {
  const auto placed = placeWindow(3, {}, fullHd, fullHdWithPanel, true);
  EXPECT_EQ(placed.size, (WindowSize{960, 720}));
  EXPECT_TRUE(placed.note.empty());
}

TEST(WindowPlacement, AScaleTooTallForTheDesktopIsLoweredWithANote) {
  // 5 x 240 = 1200 rows would put the title bar off the top of a 1080-row desktop.
  const auto placed = placeWindow(5, {}, fullHd, fullHdWithPanel, true);
  EXPECT_EQ(placed.size, (WindowSize{1280, 960}));
  EXPECT_EQ(placed.note,
            "scale 5 does not fit the desktop's usable area of 1920x1040; using scale 4");
  // Square pixels are shorter: scale 5 is 1600x1000, with room for a title bar; 6 is not.
  EXPECT_EQ(placeWindow(5, {}, fullHd, fullHdWithPanel, false).size, (WindowSize{1600, 1000}));
  EXPECT_EQ(placeWindow(6, {}, fullHd, fullHdWithPanel, false).size, (WindowSize{1600, 1000}));
}

TEST(WindowPlacement, ATinyDesktopStillGetsScaleOne) {
  const auto placed = placeWindow(2, {}, {320, 200}, {320, 200}, true);
  EXPECT_EQ(placed.size, (WindowSize{320, 240}));
  EXPECT_FALSE(placed.note.empty());
}

TEST(WindowPlacement, TheRememberedSizeComesBackWithinTheDesktop) {
  const RememberedWindow remembered{1000, 777, 3, false};
  EXPECT_EQ(placeWindow(std::nullopt, remembered, fullHd, fullHdWithPanel, true).size,
            (WindowSize{1000, 777}));
  const RememberedWindow huge{3000, 2000, 8, false};
  EXPECT_EQ(placeWindow(std::nullopt, huge, fullHd, fullHdWithPanel, true).size,
            (WindowSize{1920, 1040 - titleBarAllowance}));
  // A scale asked for wins over what was remembered.
  EXPECT_EQ(placeWindow(1, remembered, fullHd, fullHdWithPanel, true).size, (WindowSize{320, 240}));
}

// A size lowered to fit this desktop is not the user's: the one it came from is kept with it.
TEST(WindowPlacement, ARememberedSizeLoweredToFitKeepsTheUsersOwn) {
  struct OwnCase {
    const char* what;
    RememberedWindow remembered;
    WindowSize usable;
    WindowSize size;
    std::optional<WindowSize> own;
  };
  const OwnCase cases[] = {
      {"fits", {1000, 777, 3, false}, {1920, 1040}, {1000, 777}, std::nullopt},
      {"too tall", {1300, 800, 3, false}, {1024, 600}, {1024, 560}, WindowSize{1300, 800}},
      {"too wide only", {1300, 500, 2, false}, {1024, 600}, {1024, 500}, WindowSize{1300, 500}},
      // Raised to the smallest window: nothing of the user's worth keeping.
      {"too small", {100, 100, 1, false}, {1920, 1040}, {320, 240}, std::nullopt},
      {"a scale asked for", {}, {1024, 600}, {640, 480}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<int> scale =
        c.remembered.width ? std::nullopt : std::optional<int>(2);  // the last case asks for 2
    const auto placed = placeWindow(scale, c.remembered, c.usable, c.usable, true);
    EXPECT_EQ(placed.size, c.size);
    EXPECT_EQ(placed.ownSize, c.own);
  }
}

TEST(WindowPlacement, AWholeScaleOfTheOtherShapeKeepsItsScale) {
  // Left at scale 3 in the 4:3 shape, started with square pixels: scale 3 of those.
  const RememberedWindow fourByThree{960, 720, 3, false};
  EXPECT_EQ(placeWindow(std::nullopt, fourByThree, fullHd, fullHdWithPanel, false).size,
            (WindowSize{960, 600}));
  EXPECT_EQ(placeWindow(std::nullopt, fourByThree, fullHd, fullHdWithPanel, true).size,
            (WindowSize{960, 720}));
  // A size of its own, made by hand, stays as it was.
  const RememberedWindow dragged{1000, 700, 3, false};
  EXPECT_EQ(placeWindow(std::nullopt, dragged, fullHd, fullHdWithPanel, false).size,
            (WindowSize{1000, 700}));
}

TEST(WindowPlacement, WithNothingAskedTheDefaultFitsTheDesktop) {
  // The largest whole scale within 80% of the desktop.
  EXPECT_EQ(placeWindow(std::nullopt, {}, fullHd, fullHdWithPanel, true).size,
            (WindowSize{960, 720}));
  EXPECT_EQ(placeWindow(std::nullopt, {}, {1024, 768}, {1024, 728}, true).size,
            (WindowSize{640, 480}));
  // Unless the usable area is much smaller than the desktop.
  EXPECT_EQ(placeWindow(std::nullopt, {}, fullHd, {1920, 560}, true).size, (WindowSize{640, 480}));
}

TEST(WindowPlacement, ScaleOfAWindow) {
  EXPECT_EQ(scaleOfWindow({960, 720}, true), 3);
  EXPECT_EQ(scaleOfWindow({1000, 730}, true), 3);
  EXPECT_EQ(scaleOfWindow({100, 100}, true), 1);
  EXPECT_EQ(scaleOfWindow({640, 400}, false), 2);
}

TEST(SurfaceLimit, TheLargestDisplayOrTheLeastSideAndNeverPastTheMost) {
  struct Case {
    std::vector<WindowSize> displays;
    WindowSize limit;
  };
  const Case cases[] = {
      {{}, {leastSurfaceSide, leastSurfaceSide}},  // SDL could name no display
      {{fullHd}, {leastSurfaceSide, leastSurfaceSide}},
      // A wide desktop of three 4K displays side by side, and a tall one next to it.
      {{{11520, 2160}, {2160, 3840}}, {11520, leastSurfaceSide}},
      // A display that claims more than a surface can hold is held to the most.
      {{{32767, 32767}}, {mostSurfaceSide, mostSurfaceSide}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(surfaceLimit(c.displays), c.limit);
  }
}

TEST(SurfaceLimit, AWindowPastItEitherWayIsNotWithinIt) {
  const WindowSize limit{8192, 8192};
  EXPECT_TRUE(withinLimit({8192, 8192}, limit));
  EXPECT_TRUE(withinLimit({320, 200}, limit));
  EXPECT_FALSE(withinLimit({8193, 100}, limit));
  EXPECT_FALSE(withinLimit({100, 8193}, limit));
  EXPECT_FALSE(withinLimit({32767, 32767}, limit));
}

}  // namespace
}  // namespace kestrum
