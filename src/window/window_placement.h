// How big the window opens: the scale asked for, else the size remembered, else what fits; and
// never larger than the part of the desktop that windows may use.
#pragma once

#include <optional>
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
};

// `desktop` is the whole display, `usable` what panels and docks leave of it.
WindowPlacement placeWindow(std::optional<int> requestedScale, const RememberedWindow& remembered,
                            WindowSize desktop, WindowSize usable, bool fourByThree);

// The whole-number scale of the screen in a window of this size (at least 1).
int scaleOfWindow(WindowSize size, bool fourByThree);

}  // namespace kestrum
