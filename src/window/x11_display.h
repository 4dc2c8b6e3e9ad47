// What the window needs from X11 beyond SDL: a display that goes away ends the game cleanly,
// fullscreen without a window manager, whether the display renders directly, and its
// connection to wait on. Everything X11 is in x11_display.cpp; where there is no X11 (Windows),
// display_without_x11.cpp does nothing in its place, and so does each of these on a window
// that is not on X11 (Wayland).
#pragma once

#include <SDL.h>

#include <optional>
#include <utility>

namespace kestrum {

// From now on a lost connection to the X server ends the program with status 0 and a message
// instead of Xlib's exit with status 1 (1 all the same when an end dump was asked for, which
// can no longer be made), and errors about the window, once it has been destroyed
// by another program, mark it gone instead of ending the process.
void watchTheDisplay(SDL_Window* window);
// Whether the run was asked for an end dump (--dump-end), which a lost display leaves unmade.
void expectEndDump(bool expected);
// Whether the window was destroyed by another program (seen as an event or an error).
bool windowDestroyedFromOutside();
// Looks at a raw window-system event (SDL_SYSWMEVENT) for the window's destruction.
void noteSystemEvent(const SDL_Event& event, SDL_Window* window);

// At its end, waits until the X server has answered every request sent so far, so that errors
// about a window destroyed from outside reach the handler above and not Xlib's default one,
// which SDL puts back when it closes the display.
class DisplaySync {
 public:
  DisplaySync() = default;
  explicit DisplaySync(SDL_Window* window);
  // Out of line: on X11 it waits for the server, elsewhere it has nothing to do.
  ~DisplaySync();  // NOLINT(performance-trivially-destructible)
  DisplaySync(const DisplaySync&) = delete;
  DisplaySync& operator=(const DisplaySync&) = delete;
  DisplaySync(DisplaySync&& other) noexcept : display_(other.display_) { other.display_ = nullptr; }
  DisplaySync& operator=(DisplaySync&& other) noexcept {
    std::swap(display_, other.display_);
    return *this;
  }

 private:
  void* display_ = nullptr;  // the Xlib connection, kept out of this header
};

// Whether a window manager runs on the window's display; nothing when not on X11.
std::optional<bool> windowManagerRuns(SDL_Window* window);
// Moves and sizes the window where no window manager would do it.
void placeWithoutManager(SDL_Window* window, const SDL_Rect& area);

// False when the X server offers no direct rendering (DRI2, DRI3, or the GLX of NVIDIA's
// driver): its clients then have only Mesa's software rasterizers. True where it cannot tell.
bool mayHaveGraphicsCard(SDL_Window* window);
// The display connection's socket, to wait on for its events (os/event_wait.h); -1 if none.
int displayConnection(SDL_Window* window);

}  // namespace kestrum
