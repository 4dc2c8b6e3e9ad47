// How big the window opens: the scale asked for, else the size remembered, else what fits; and
// never larger than the part of the desktop that windows may use.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "app/window_state.h"
#include "host/screen_layout.h"

namespace kestrum {

// Room kept for the title bar that a window manager puts above the window, which the size of
// the window does not include.
inline constexpr int titleBarAllowance = 40;

struct WindowPlacement {
  WindowSize size;
  std::string note;  // why the window is smaller than asked, for stderr; empty when it is not
  // The remembered size when `size` is that size lowered to fit this desktop: the user's own
  // choice, to be remembered again unless the user resizes the window.
  std::optional<WindowSize> ownSize;
};

// `desktop` is the whole display, `usable` what panels and docks leave of it.
WindowPlacement placeWindow(std::optional<int> requestedScale, const RememberedWindow& remembered,
                            WindowSize desktop, WindowSize usable, bool fourByThree);

// The largest window the picture is drawn in, each way: at least `leastSurfaceSide`, the
// largest display's where that is more, and never beyond `mostSurfaceSide`, where a surface of
// four bytes a pixel would no longer fit the int that SDL counts its bytes in. A window resized
// past it (nothing stops that without a window manager) is not drawn until it is smaller.
inline constexpr int leastSurfaceSide = 8192;
inline constexpr int mostSurfaceSide = 16384;
static_assert(static_cast<long long>(mostSurfaceSide) * mostSurfaceSide * 4 <= 1LL << 31);
WindowSize surfaceLimit(std::span<const WindowSize> displays);
bool withinLimit(WindowSize size, WindowSize limit);

// The whole-number scale of the screen in a window of this size (at least 1).
int scaleOfWindow(WindowSize size, bool fourByThree);

}  // namespace kestrum
