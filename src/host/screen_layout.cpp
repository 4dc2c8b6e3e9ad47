// The arithmetic of scaling and letterboxing, kept apart from SDL so that it can be checked.
#include "host/screen_layout.h"

#include <algorithm>

#include "runtime/screen.h"

namespace kestrum {
namespace {

constexpr int aspectHeight = screenWidth * 3 / 4;  // 240: the height that gives the 4:3 shape

// An odd pixel left over goes to the right or bottom: 1280 wide in 1367 leaves 43 on the left and
// 44 on the right.
PixelRect centred(int outputWidth, int outputHeight, int width, int height) {
  return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

}  // namespace

// Returns the size to scale the picture to, then the rectangle it fills in the output. Sizes below
// 1 are raised to 1, so an empty output still gives a usable rectangle.
ScreenLayout layoutScreen(int outputWidth, int outputHeight, bool fourByThree) {
  outputWidth = std::max(outputWidth, 1);
  outputHeight = std::max(outputHeight, 1);
  if (!fourByThree) {
    // Whole steps keep all pixels equal: 1366x768 gives min(4, 3) = 3, so 960x600 at (203, 84).
    const int scale = std::min(outputWidth / screenWidth, outputHeight / screenHeight);
    if (scale >= 1) {
      const int width = screenWidth * scale;
      const int height = screenHeight * scale;
      return {width, height, centred(outputWidth, outputHeight, width, height)};
    }
    // Smaller than the screen itself: shrink it to fit, keeping the shape.
    const bool widthBound = outputWidth * screenHeight <= outputHeight * screenWidth;
    const int width = widthBound ? outputWidth : outputHeight * screenWidth / screenHeight;
    const int height = widthBound ? outputWidth * screenHeight / screenWidth : outputHeight;
    return {screenWidth, screenHeight,
            centred(outputWidth, outputHeight, std::max(width, 1), std::max(height, 1))};
  }
  const bool widthBound = outputWidth * 3 <= outputHeight * 4;
  const int width = std::max(widthBound ? outputWidth : outputHeight * 4 / 3, 1);
  const int height = std::max(widthBound ? outputWidth * 3 / 4 : outputHeight, 1);
  // The whole-number scales may differ per axis, and the rectangle makes up the rest: 1920x1080
  // gives 1280x1000, shown at 1440x1080.
  const int scaleX = std::max(width / screenWidth, 1);
  const int scaleY = std::max(height / screenHeight, 1);
  return {screenWidth * scaleX, screenHeight * scaleY,
          centred(outputWidth, outputHeight, width, height)};
}

WindowSize windowSizeAtScale(int scale, bool fourByThree) {
  return {screenWidth * scale, (fourByThree ? aspectHeight : screenHeight) * scale};
}

// Largest whole scale within eight tenths of the desktop, at least 1: 1920x1080 in 4:3 gives
// min(1536 / 320, 864 / 240) = 3.
int defaultScale(int desktopWidth, int desktopHeight, bool fourByThree) {
  const WindowSize step = windowSizeAtScale(1, fourByThree);
  const int fitsWidth = desktopWidth * 8 / 10 / step.width;
  const int fitsHeight = desktopHeight * 8 / 10 / step.height;
  return std::max(std::min(fitsWidth, fitsHeight), 1);
}

}  // namespace kestrum
