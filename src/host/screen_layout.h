// Where the 320x200 screen goes in a window: sizes, the 4:3 shape, whole-number scales.
#pragma once

namespace kestrum {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The screen is first scaled by whole numbers with nearest-neighbour to `prescaled`, then, if
// that is not already the final size, with linear filtering to `target`: pixels stay sharp and
// even. `target` is centred in the output; the rest is black.
struct ScreenLayout {
  int prescaledWidth = 0;
  int prescaledHeight = 0;
  PixelRect target;
  bool needsFiltering() const {
    return prescaledWidth != target.width || prescaledHeight != target.height;
  }
  friend bool operator==(const ScreenLayout&, const ScreenLayout&) = default;
};

// `fourByThree`: the shape of the old monitor, each pixel 1.2 times as tall as wide. Otherwise
// square pixels at the largest whole-number scale that fits.
ScreenLayout layoutScreen(int outputWidth, int outputHeight, bool fourByThree);

// The window's size at a whole-number scale: 320x240 a step in the 4:3 shape, else 320x200.
struct WindowSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const WindowSize&, const WindowSize&) = default;
};
WindowSize windowSizeAtScale(int scale, bool fourByThree);

// The largest scale whose window fits in 80% of the desktop; at least 1.
int defaultScale(int desktopWidth, int desktopHeight, bool fourByThree);

}  // namespace kestrum
