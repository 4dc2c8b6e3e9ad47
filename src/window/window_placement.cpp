// Choosing the window's size.
#include "window/window_placement.h"

#include <algorithm>

namespace kestrum {
namespace {

// The allowance is added to the height alone, so a usable height of 1040 takes windows up to 1000
// high; an exact fit counts.
bool fits(WindowSize size, WindowSize usable) {
  return size.width <= usable.width && size.height + titleBarAllowance <= usable.height;
}

// Scale 1 is never tested, so it is the answer even on a desktop too small for it. The loop ends
// because sizes grow with the scale.
int largestFittingScale(WindowSize usable, bool fourByThree) {
  int scale = 1;
  while (fits(windowSizeAtScale(scale + 1, fourByThree), usable)) ++scale;
  return scale;
}

}  // namespace

// Whole divisions drop the remainder and the tighter side decides: were scale 1 320x200, a
// 1000x500 window would give min(3, 2) = 2.
int scaleOfWindow(WindowSize size, bool fourByThree) {
  const WindowSize step = windowSizeAtScale(1, fourByThree);
  return std::max(std::min(size.width / step.width, size.height / step.height), 1);
}

WindowPlacement placeWindow(std::optional<int> requestedScale, const RememberedWindow& remembered,
                            WindowSize desktop, WindowSize usable, bool fourByThree) {
  const int largest = largestFittingScale(usable, fourByThree);
  const std::string area = std::to_string(usable.width) + "x" + std::to_string(usable.height);
  if (requestedScale) {
    if (*requestedScale <= largest) {
      return {windowSizeAtScale(*requestedScale, fourByThree), {}, std::nullopt};
    }
    return {windowSizeAtScale(largest, fourByThree),
            "scale " + std::to_string(*requestedScale) + " does not fit the desktop's usable " +
                "area of " + area + "; using scale " + std::to_string(largest),
            std::nullopt};
  }
  // A window left at a whole scale of the other shape (the aspect setting changed since) comes
  // back at that scale in this shape, rather than the same size with black bars.
  if (remembered.scale && remembered.width && remembered.height &&
      windowSizeAtScale(*remembered.scale, !fourByThree) ==
          WindowSize{*remembered.width, *remembered.height}) {
    return {windowSizeAtScale(std::min(*remembered.scale, largest), fourByThree), {}, std::nullopt};
  }
  if (remembered.width && remembered.height) {
    const WindowSize smallest = windowSizeAtScale(1, fourByThree);
    // The inner std::max keeps each upper bound from falling below the lower one, which std::clamp
    // requires; on a tiny desktop the scale 1 size wins.
    const WindowSize size{
        std::clamp(*remembered.width, smallest.width, std::max(usable.width, smallest.width)),
        std::clamp(*remembered.height, smallest.height,
                   std::max(usable.height - titleBarAllowance, smallest.height))};
    // A desktop that shrank since is no news worth a note; the size asked for is kept.
    const WindowSize own{*remembered.width, *remembered.height};
    // Only shrinking counts: a remembered size raised to the smallest one is not reported as the
    // user's own.
    const bool lowered = size.width < own.width || size.height < own.height;
    return {size, {}, lowered ? std::optional<WindowSize>(own) : std::nullopt};
  }
  // The default is worked out from the whole desktop, so it still has to be capped by what fits
  // the usable part.
  const int scale = std::min(defaultScale(desktop.width, desktop.height, fourByThree), largest);
  return {windowSizeAtScale(scale, fourByThree), {}, std::nullopt};
}

// Each side only grows, as the limit so far is the clamp's lower bound. Displays of 10000x4000 and
// 3000x9000 give 10000x9000, a size neither has; no displays give the least side both ways.
WindowSize surfaceLimit(std::span<const WindowSize> displays) {
  WindowSize limit{leastSurfaceSide, leastSurfaceSide};
  for (const WindowSize& display : displays) {
    limit.width = std::clamp(display.width, limit.width, mostSurfaceSide);
    limit.height = std::clamp(display.height, limit.height, mostSurfaceSide);
  }
  return limit;
}

bool withinLimit(WindowSize size, WindowSize limit) {
  return size.width <= limit.width && size.height <= limit.height;
}

}  // namespace kestrum
